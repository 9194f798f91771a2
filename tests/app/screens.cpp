// Draws the login, usage help, about and backup windows and a calendar into PNG files, for
// looking at them:
//   ardemo_screens <output folder>
#include "ardemoapplication.h"
#include "inifile.h"
#include "settings.h"
#include "testdatabase.h"
#include "tfrm_giris.h"
#include "tfrm_kullanim.h"
#include "tfrm_yedekleme.h"
#include "tfrmhakkinda.h"

#include <QCalendarWidget>
#include <QLineEdit>

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool save(QWidget *w, const QString &folder, const QString &name)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QTest::qWait(100);
    return w->grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    TestDatabase db;
    QTemporaryDir program;
    QDir(program.path()).mkpath(QStringLiteral("Ayarlar"));
    IniFile ini(Settings::dbAyarPath(program.path()));
    ini.setValue(Settings::kDbSection, Settings::kDbFolderKey, db.folder());
    ini.save();

    bool ok = true;
    {
        QObject owner;
        TFrm_Giris login(program.path(), nullptr, &owner);
        login.show();
        login.kullaniciAdi()->setText(TestDatabase::kUser);
        login.sifre()->setText(TestDatabase::kPassword);
        ok &= save(&login, out, QStringLiteral("login.png"));
    }
    QMainWindow mainWindow;
    mainWindow.resize(1000, 700);
    mainWindow.show();
    {
        TFrm_Kullanim usage(&mainWindow);
        ok &= save(&usage, out, QStringLiteral("help.png"));
    }
    {
        TFRMHAKKINDA about(&mainWindow);
        ok &= save(&about, out, QStringLiteral("about.png"));
    }
    {
        // Month and weekday names as the system's language would not give them under LANG=C.
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 12, 14));
        ok &= save(&calendar, out, QStringLiteral("calendar.png"));
    }
    {
        TFrm_Yedekleme page(program.path(), &mainWindow);
        ok &= save(&page, out, QStringLiteral("yedekleme.png"));
    }
    return ok ? 0 : 1;
}
