/*
 * Puts the report exports, dot-matrix printing and sending by e-mail behind Qt dialogs with
 * progress windows. File exports run on the GUI thread through runWithProgress, whose per-page
 * callback pumps events so the window can paint and be cancelled. Printing and mail transfer run
 * on a worker thread through runInBackground, which a timer polls for the shared counters. The
 * mail password is kept in the system keychain under one service name, keyed by user name.
 * fillMenu connects one menu action to each of these entry points.
 */
#include "ExportUi.h"

#include "DotMatrixPrinter.h"
#include "MailExport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace ExportUi {

namespace {

// readPassword and writePassword must use the same service, with the user name as the key, or a
// saved password is never found again.
const QString kKeychainService = QStringLiteral("Ardemo e-posta");
const QString kCancel = QStringLiteral("İptal");

void fail(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, QStringLiteral("Uyarı"), text);
}

// Range 0..0 shows a busy bar until the first callback sets the real maximum. The window appears
// only when the work lasts over 300 ms. A false return from the callback is the export's signal to
// stop.
bool runWithProgress(QWidget *parent,
                     const std::function<bool(const ReportExport::Progress &)> &work)
{
    QProgressDialog progress(QStringLiteral("Dışa aktarılıyor..."), kCancel, 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    return work([&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
}

// Blocks in a local event loop until the job finishes. setAutoDelete(false) keeps the job, which
// lives on the stack, from deleting itself when it finishes. Any error, including a missing entry,
// gives an empty string, so the password field starts empty.
QString readPassword(const QString &user)
{
    QKeychain::ReadPasswordJob job(kKeychainService);
    job.setAutoDelete(false);
    job.setKey(user);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

// Blocks in the same way as readPassword. A failed write is not reported, so the user is only
// asked for the password again next time.
void writePassword(const QString &user, const QString &password)
{
    QKeychain::WritePasswordJob job(kKeychainService);
    job.setAutoDelete(false);
    job.setKey(user);
    job.setTextData(password);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

// The work runs on its own thread while a local event loop keeps the progress window live. The
// work and the timer share `job`: the work updates done and total, and the timer reads them every
// 100 ms. Without autoClose and autoReset set to false, reaching the maximum would close or reset
// the window before the work had returned.
bool runInBackground(QWidget *parent, const QString &label,
                     const std::function<bool(BackgroundJob &)> &work)
{
    BackgroundJob job;
    bool result = false;
    QProgressDialog progress(label, kCancel, 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    // Cancelling only asks the work to stop; the window stays until it has
    QObject::disconnect(&progress, &QProgressDialog::canceled, &progress, &QProgressDialog::cancel);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        job.cancelled = true;
        progress.setLabelText(QStringLiteral("İptal ediliyor..."));
    });
    progress.show();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        const qint64 total = job.total, done = job.done;
        // While total is zero or unknown the bar stays in its busy state.
        if (total > 0) {
            // The bar counts in thousandths, so a count past an int's range shows too
            progress.setMaximum(1000);
            // Example: done 3,000,000,000 of total 6,000,000,000 gives 3,000,000,000 * 1000 /
            // 6,000,000,000 = 500.
            progress.setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
        }
    });
    // The lambda refers to this function's locals by reference. That is why the thread is waited
    // for and deleted before they go out of scope.
    QThread *thread = QThread::create([&] { result = work(job); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    poll.start();
    thread->start();
    loop.exec();
    // The loop quits on finished, and wait makes sure run has returned before the delete.
    thread->wait();
    delete thread;
    progress.hide();
    return result;
}

bool exportToFile(QWidget *parent, const PreparedReport &report, ReportExport::Format format,
                  const QString &title)
{
    // DontConfirmOverwrite leaves no overwrite question, and the export then writes over any
    // existing file. The suggested name is in the home folder, or "rapor" when there is no title.
    QString path = QFileDialog::getSaveFileName(
        parent, ReportExport::displayName(format),
        QDir::home().filePath(title.isEmpty() ? QStringLiteral("rapor") : title),
        ReportExport::fileFilter(format), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return false;
    // The format's extension is added only when no suffix was typed. A name with another suffix
    // keeps it, while the chosen format is still the one written.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ReportExport::extension(format);
    QString error;
    const bool ok = runWithProgress(parent, [&](const ReportExport::Progress &progress) {
        return ReportExport::exportReport(report, path, format, &error, progress, title);
    });
    if (!ok)
        fail(parent, error);
    return ok;
}

bool printDotMatrix(QWidget *parent, const PreparedReport &report)
{
    // The dialog starts from the layout and queue used last time.
    ReportExport::TextLayout layout = DotMatrixPrinter::rememberedLayout();
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Nokta Vuruşlu Yazıcı"));
    auto *form = new QFormLayout(&dialog);
    auto *queue = new QLineEdit(DotMatrixPrinter::rememberedQueue());
    queue->setPlaceholderText(QStringLiteral("varsayılan yazıcı"));
    auto *width = new QComboBox;
    width->addItem(QStringLiteral("Sayfayı 136 karaktere sığdır"), 0);
    width->addItem(QStringLiteral("136 karakter"), 136);
    width->addItem(QStringLiteral("80 karakter"), 80);
    // findData gives -1 for a remembered width that is not listed, and qMax then selects the first
    // entry, which fits the page into 136 characters.
    width->setCurrentIndex(qMax(0, width->findData(layout.lineWidth)));
    auto *lines = new QSpinBox;
    lines->setRange(0, 500);
    // The special text shows for 0, meaning no padding to whole forms.
    lines->setSpecialValueText(QStringLiteral("sınırsız"));
    lines->setValue(layout.linesPerPage);
    auto *formFeed = new QCheckBox(QStringLiteral("Her sayfadan sonra sayfa atla"));
    formFeed->setChecked(layout.formFeeds);
    auto *condensed = new QCheckBox(QStringLiteral("Sıkışık yazı (ESC/P)"));
    condensed->setChecked(layout.condensed);
    form->addRow(QStringLiteral("Yazıcı kuyruğu:"), queue);
    form->addRow(QStringLiteral("Satır genişliği:"), width);
    form->addRow(QStringLiteral("Sayfa boyu (satır):"), lines);
    form->addRow(formFeed);
    form->addRow(condensed);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Yazdır"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    layout.lineWidth = width->currentData().toInt();
    layout.linesPerPage = lines->value();
    layout.formFeeds = formFeed->isChecked();
    layout.condensed = condensed->isChecked();
    // The choices are remembered before printing, so they are kept even when printing fails or is
    // cancelled.
    DotMatrixPrinter::rememberQueue(queue->text());
    DotMatrixPrinter::rememberLayout(layout);
    QString error;
    // The text is built first because reading the pages back is what sets the store's error.
    const QByteArray text = ReportExport::plainText(report, layout);
    // A page the store could not read back would print as a blank form.
    if (!report.pages.error().isEmpty()) {
        fail(parent, report.pages.error());
        return false;
    }
    const QString queueName = queue->text();
    const bool ok = runInBackground(
        parent, QStringLiteral("Yazıcıya gönderiliyor..."), [&](BackgroundJob &job) {
            // The printer keeps going only while the window's cancel has not set job.cancelled.
            return DotMatrixPrinter::print(text, queueName, &error, [&] { return !job.cancelled; });
        });
    if (!ok) {
        // A failure with no error text is taken to be a cancellation.
        fail(parent, error.isEmpty() ? QStringLiteral("Yazdırma iptal edildi.") : error);
        return false;
    }
    return true;
}

bool sendByMail(QWidget *parent, const PreparedReport &report, const QString &title)
{
    MailExport::Settings s = MailExport::loadSettings();
    // The password is read from the keychain only when a user name was saved.
    if (!s.user.isEmpty())
        s.password = readPassword(s.user);
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("E-posta ile Gönder"));
    auto *form = new QFormLayout(&dialog);
    auto *server = new QLineEdit(s.server);
    auto *port = new QSpinBox;
    port->setRange(1, 65535);
    port->setValue(s.port);
    auto *sender = new QLineEdit(s.sender);
    auto *recipient = new QLineEdit(s.recipient);
    // A saved subject wins over the report title.
    auto *subject = new QLineEdit(s.subject.isEmpty() ? title : s.subject);
    auto *user = new QLineEdit(s.user);
    auto *password = new QLineEdit(s.password);
    password->setEchoMode(QLineEdit::Password);
    auto *format = new QComboBox;
    for (ReportExport::Format f : ReportExport::allFormats())
        format->addItem(ReportExport::displayName(f), int(f));
    form->addRow(QStringLiteral("SMTP sunucusu"), server);
    form->addRow(QStringLiteral("Port"), port);
    form->addRow(QStringLiteral("Gönderen"), sender);
    form->addRow(QStringLiteral("Alıcı"), recipient);
    form->addRow(QStringLiteral("Konu"), subject);
    form->addRow(QStringLiteral("Kullanıcı adı"), user);
    form->addRow(QStringLiteral("Parola"), password);
    form->addRow(QStringLiteral("Ek biçimi"), format);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Gönder"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    s.server = server->text().trimmed();
    s.port = port->value();
    s.sender = sender->text().trimmed();
    s.recipient = recipient->text().trimmed();
    s.subject = subject->text();
    s.user = user->text().trimmed();
    s.password = password->text();
    MailExport::saveSettings(s);
    // The keychain is written only when both fields are filled. Clearing the password leaves the
    // earlier keychain entry in place.
    if (!s.user.isEmpty() && !s.password.isEmpty())
        writePassword(s.user, s.password);

    const auto chosen = ReportExport::Format(format->currentData().toInt());
    // The temporary folder and the attachment are removed when `dir` goes out of scope. By then
    // the file has been read into the message.
    QTemporaryDir dir;
    const QString name = (title.isEmpty() ? QStringLiteral("rapor") : title) + QLatin1Char('.') +
                         ReportExport::extension(chosen);
    const QString path = dir.filePath(name);
    QString error;
    const bool exported = runWithProgress(parent, [&](const ReportExport::Progress &progress) {
        return ReportExport::exportReport(report, path, chosen, &error, progress, title);
    });
    if (!exported) {
        fail(parent, error);
        return false;
    }
    // The whole attachment is read into memory to build the message.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(parent, file.errorString());
        return false;
    }
    const QByteArray message =
        MailExport::buildMessage(s, QStringLiteral("Rapor ektedir."), name, file.readAll());
    const bool sent =
        runInBackground(parent, QStringLiteral("E-posta gönderiliyor..."), [&](BackgroundJob &job) {
            // Send progress goes into the job's counters for the polling timer, and job.progress's
            // answer is passed back to send.
            return MailExport::send(s, message, &error, [&](qint64 done, qint64 total) {
                return job.progress(done, total);
            });
        });
    if (!sent) {
        fail(parent, error.isEmpty() ? QStringLiteral("E-posta gönderimi iptal edildi.") : error);
        return false;
    }
    QMessageBox::information(parent, QStringLiteral("E-posta"),
                             QStringLiteral("Rapor %1 adresine gönderildi.").arg(s.recipient));
    return true;
}

// The report and title getters are called when an action fires, so the current report and title
// are used rather than the ones at menu time. Each action's objectName is "export." followed by
// the extension or the kind, so each action can be found by name.
void fillMenu(QMenu *menu, QWidget *parent, std::function<const PreparedReport &()> report,
              std::function<QString()> title)
{
    for (ReportExport::Format f : ReportExport::allFormats()) {
        QAction *a = menu->addAction(ReportExport::displayName(f) + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("export.") + ReportExport::extension(f));
        QObject::connect(a, &QAction::triggered, parent,
                         [=] { exportToFile(parent, report(), f, title()); });
    }
    menu->addSeparator();
    QAction *dot = menu->addAction(QStringLiteral("Nokta vuruşlu yazıcıya..."));
    dot->setObjectName(QStringLiteral("export.dotmatrix"));
    QObject::connect(dot, &QAction::triggered, parent, [=] { printDotMatrix(parent, report()); });
    QAction *mail = menu->addAction(QStringLiteral("E-posta ile gönder..."));
    mail->setObjectName(QStringLiteral("export.mail"));
    QObject::connect(mail, &QAction::triggered, parent,
                     [=] { sendByMail(parent, report(), title()); });
}

} // namespace ExportUi
