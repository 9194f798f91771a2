/*
 * Checks what ArdemoApplication sets up for the whole program. Before the application is built,
 * main sets LANG and LC_ALL to C and unsets LANGUAGE. Any Turkish button texts, month and day
 * names, or file dialog dates must therefore come from the application and not from the system. An
 * exception thrown out of an event handler must become one critical message box, recorded through
 * Messages::ScriptedAnswers, and the event loop must go on. The look checks cover the style, the
 * application name, the disabled palette and message box widths against Messages::titleWidth.
 */
#include "ardemoapplication.h"
#include "fberror.h"
#include "messages.h"

#include <QAbstractProxyModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A widget whose mouse press fails the way a data set or a file operation fails.
class Failing : public QWidget
{
public:
    // Database throws fb::Error with a message and the code -902, and Other throws
    // std::runtime_error. The rows expect a different opening sentence for each.
    enum Kind { Database, Other };
    explicit Failing(Kind kind) : m_kind(kind) {}
    int after = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_kind == Database)
            throw fb::Error(QStringLiteral("I/O error during \"open\" operation"), -902);
        throw std::runtime_error("disk full");
    }

private:
    Kind m_kind;
};

} // namespace

class TestArdemoApplication : public QObject
{
    Q_OBJECT

private slots:
    void unforeseenErrors_data();
    void unforeseenErrors();
    void turkishButtons_data();
    void turkishButtons();
    void look();
    void qtTextsInTurkishWhateverTheSystem();
    void calendarsInTurkish();
    void fileDialogDatesInTurkish();
    void messageBoxTitlesAreWhole_data();
    void messageBoxTitlesAreWhole();
};

void TestArdemoApplication::unforeseenErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("detail");
    QTest::newRow("database") << int(Failing::Database) << "Veri tabanı işlemi yapılamadı."
                              << "I/O error during \"open\" operation";
    QTest::newRow("other") << int(Failing::Other) << "İşlem tamamlanamadı."
                           << "disk full";
}

void TestArdemoApplication::unforeseenErrors()
{
    QFETCH(int, kind);
    QFETCH(QString, sentence);
    QFETCH(QString, detail);
    // Keeps the boxes the application would show, so they can be read back through answers.shown()
    // instead of waiting on a user.
    Messages::ScriptedAnswers answers;
    Failing w{Failing::Kind(kind)};
    w.resize(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The click throws out of mousePressEvent. The expected result is exactly one critical box,
    // captioned with the application name, that starts with the row's sentence and ends with the
    // exception's own text.
    QTest::mouseClick(&w, Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    const Messages::Shown &box = answers.shown().first();
    QCOMPARE(box.caption, QStringLiteral("Kavro Ardemo 4.0.2"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(sentence), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(detail), qPrintable(box.text));
    // The program goes on: the same widget still takes events.
    QTest::mouseClick(&w, Qt::LeftButton);
    // A second click gives a second box, so the first exception did not stop event delivery.
    QCOMPARE(answers.shown().size(), 2);
}

void TestArdemoApplication::turkishButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("yes") << int(QMessageBox::Yes) << "Evet";
    QTest::newRow("no") << int(QMessageBox::No) << "Hayır";
    QTest::newRow("ok") << int(QMessageBox::Ok) << "Tamam";
}

void TestArdemoApplication::turkishButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Onay"), QStringLiteral("?"),
                    QMessageBox::StandardButton(button));
    // Mnemonic ampersands are removed before comparing, since the button text may mark a shortcut
    // letter.
    QString shown = box.button(QMessageBox::StandardButton(button))->text();
    shown.remove(u'&');
    QCOMPARE(shown, text);
}

void TestArdemoApplication::look()
{
    // The fusion style and the application name must be set by the application.
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Kavro Ardemo 4.0.2"));
    // No display name: Qt would add it to every window title.
    QWidget w;
    w.setWindowTitle(QStringLiteral("Uyarı"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Uyarı"));
    // A greyed field is grey inside as well, not white like one that takes typing.
    const QPalette p = QApplication::palette();
    QVERIFY(p.color(QPalette::Disabled, QPalette::Base) !=
            p.color(QPalette::Active, QPalette::Base));
    QVERIFY(p.color(QPalette::Disabled, QPalette::Text) !=
            p.color(QPalette::Active, QPalette::Text));
}

// The run starts under LANG=C (see main): Qt's own texts still come in Turkish.
void TestArdemoApplication::qtTextsInTurkishWhateverTheSystem()
{
    // Confirms main's environment is in effect; otherwise a Turkish text could come from the
    // system and the test would prove nothing.
    QCOMPARE(qgetenv("LANG"), QByteArray("C"));
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    cancel.remove(u'&');
    QCOMPARE(cancel, QStringLiteral("İptal"));
}

void TestArdemoApplication::calendarsInTurkish()
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 14));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // qt_calendar_monthbutton is Qt's object name for the month button in its calendar header.
    auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("Aralık"));
    QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
    // Day 1 is Monday, and its short name must be the Turkish one.
    QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));

    QDateEdit edit(QDate(2026, 12, 14));
    edit.setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.text(), QStringLiteral("14 Aralık 2026"));
    // The program's numbers keep their own forms.
    QCOMPARE(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1,234,567.5"));
}

// Qt's own file dialog lists a file's date as a Turkish desk writes it, not "14 Dec 2026".
void TestArdemoApplication::fileDialogDatesInTurkish()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Gives the file a known modification time, 14 December 2026 at 05:27, to look for in the
    // listing.
    const QDateTime when(QDate(2026, 12, 14), QTime(5, 27));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    QFileDialog dialog(nullptr, QStringLiteral("Aç"), dir.path());
    // Qt's own dialog is used, so its widgets and models can be found with findChild.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *files = dialog.findChild<QFileSystemModel *>();
    QVERIFY(files);
    QVERIFY(dialog.proxyModel());
    const QString expected =
        QLocale(QLocale::Turkish, QLocale::Turkey).toString(when, QLocale::ShortFormat);
    // Column 3 of QFileSystemModel is the modification date. The source index is mapped through
    // the dialog's proxy, and QTRY_COMPARE waits because the model fills in the background.
    QTRY_COMPARE(
        dialog.proxyModel()->mapFromSource(files->index(path).siblingAtColumn(3)).data().toString(),
        expected);
    // Guards the expectation itself: the Turkish short format must not use the English month
    // abbreviation.
    QVERIFY(!expected.contains(QStringLiteral("Dec")));
}

void TestArdemoApplication::messageBoxTitlesAreWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("program") << Messages::kProgramTitle;
    QTest::newRow("warning") << QStringLiteral("Uyarı");
    QTest::newRow("long") << QStringLiteral("Kimlik Belgesi Türü ve Uyruğu Denetimi");
}

// A box with a one-word text is as wide as its title needs, so the window manager cuts
// nothing.
void TestArdemoApplication::messageBoxTitlesAreWhole()
{
    QFETCH(QString, title);
    QMessageBox box(QMessageBox::Information, title, QStringLiteral("?"), QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY2(
        box.width() >= Messages::titleWidth(title),
        qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(Messages::titleWidth(title))));
    // titleWidth must be wider than the bare title text, so the width check above asks for more
    // than the text alone.
    QVERIFY(Messages::titleWidth(title) > box.fontMetrics().horizontalAdvance(title));
    box.hide();
    // Shown and hidden twice more; each new show must keep the width it had before, and not grow.
    box.show(); // shown again: no wider
    const int width = box.width();
    box.hide();
    box.show();
    QCOMPARE(box.width(), width);
}

int main(int argc, char *argv[])
{
    // Whatever the system's language, the program's Qt texts and dates are Turkish.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    ArdemoApplication app(argc, argv);
    TestArdemoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ardemoapplication.moc"
