#include "startup.h"

#include "backupsettings.h"
#include "database.h"
#include "dataset.h"
#include "messages.h"
#include "termination.h"
#include "tfrm_giris.h"
#include "tfrm_yedekleme.h"
#include "tfrmanaform.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

namespace StartUp {

void endBySignal(QObject &containers, int signal)
{
    QList<fb::DataSet *> dataSets = containers.findChildren<fb::DataSet *>();
    for (QWidget *w : QApplication::topLevelWidgets())
        dataSets += w->findChildren<fb::DataSet *>();
    for (fb::DataSet *ds : std::as_const(dataSets)) {
        if (ds->state() == fb::DataSet::State::Edit || ds->state() == fb::DataSet::State::Insert)
            ds->cancel();
    }
    // Leaves every loop, modal windows' and message boxes' included; a loop started after
    // this returns at once, so nothing waits for an answer any more.
    QCoreApplication::exit(Termination::exitCode(signal));
}

QString reconnect(QObject &containers)
{
    try {
        for (fb::Database *db : containers.findChildren<fb::Database *>()) {
            if (db->isOpen())
                db->reconnect();
        }
        // The lists show what the server holds now; a record being typed keeps its values.
        for (fb::DataSet *ds : containers.findChildren<fb::DataSet *>()) {
            if (ds->isOpen() && ds->state() == fb::DataSet::State::Browse)
                ds->fullRefresh();
        }
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

int run(const QString &programFolder, CredentialStore *credentials,
        const std::optional<Unattended> &unattended)
{
    // An unattended run leaves the desktop's credential store alone.
    if (unattended)
        credentials = nullptr;
    // Owns the data containers for the whole run; the main window goes before them.
    QObject containers;
    QPointer<TFRMANAFORM> mainWindow;
    int endedBy = 0;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (Termination::notifyDescriptor() >= 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(Termination::notifyDescriptor(),
                                                           QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [&] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(Termination::notifyDescriptor(), &byte, 1);
            if (endedBy != 0)
                return;
            endedBy = Termination::requested();
            endBySignal(containers, endedBy);
        });
    }
    Messages::setReconnector([&containers] { return reconnect(containers); });
    const auto forgetReconnector = qScopeGuard([] { Messages::setReconnector({}); });
    {
        TFrm_Giris login(programFolder, credentials, &containers);
        if (unattended)
            login.signInWhenShown(unattended->firma, unattended->kullanici, unattended->sifre);
        login.exec();
        mainWindow = login.mainWindow();
    }
    if (endedBy != 0) {
        delete mainWindow;
        return Termination::exitCode(endedBy);
    }
    if (mainWindow && unattended && unattended->mainWindowShown)
        QTimer::singleShot(0, unattended->mainWindowShown);
    if (!mainWindow)
        return 0; // a cancelled login leaves no window, and the loop would never return
    // A failed automatic backup is told at the next start; the day's first start makes one.
    showPendingBackupFailure(programFolder, mainWindow);
    if (BackupSettings::due(BackupSettings::read(programFolder), BackupSettings::Moment::Start,
                            QDate::currentDate())) {
        if (!runAutomaticBackup(programFolder, mainWindow, QDateTime::currentDateTime()))
            showPendingBackupFailure(programFolder, mainWindow);
    }
    const int result = QApplication::exec();
    delete mainWindow;
    if (endedBy != 0)
        return Termination::exitCode(endedBy); // a signal asks for a prompt end, not a backup
    // After the main window has closed its guest database, so the set holds the day's work.
    if (BackupSettings::due(BackupSettings::read(programFolder), BackupSettings::Moment::Exit,
                            QDate::currentDate()))
        runAutomaticBackup(programFolder, nullptr, QDateTime::currentDateTime());
    return result;
}

} // namespace StartUp
