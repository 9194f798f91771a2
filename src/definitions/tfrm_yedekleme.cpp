#include "tfrm_yedekleme.h"

#include "formats.h"
#include "messages.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

using namespace YedeklemeTexts;

namespace {

Backup::Credentials credentials(const Settings::DbSettings &db)
{
    return {db.user, db.password};
}

QString sizeText(qint64 bytes)
{
    const QLocale c = QLocale::c();
    if (bytes >= 1024 * 1024)
        return c.toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
    return c.toString(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
}

QString dateTimeText(const QDateTime &t)
{
    return t.toString(Formats::kDateTimeText);
}

void keepPainted()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A backup or restore runs on a thread of its own, so that the window keeps painting and hears
// "İptal" (the engine may take minutes over a large register, or wait on a server). Progress
// comes back to the window's thread; the call returns when the work has ended.
template <typename Result>
Result
offThread(QPushButton *iptal, const Backup::Progress &show,
          const std::function<Result(const Backup::Progress &, const std::atomic_bool *)> &work)
{
    std::atomic_bool cancel{false};
    QEventLoop loop;
    const QMetaObject::Connection heard =
        QObject::connect(iptal, &QPushButton::clicked, iptal, [&cancel, iptal] {
            cancel = true;
            iptal->setEnabled(false);
        });
    iptal->setEnabled(true);
    const Backup::Progress progress = [iptal, show](int step, int total, const QString &what) {
        QMetaObject::invokeMethod(
            iptal, [show, step, total, what] { show(step, total, what); }, Qt::QueuedConnection);
    };
    Result result;
    std::thread worker([&] {
        result = work(progress, &cancel);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QObject::disconnect(heard);
    iptal->setEnabled(false);
    return result;
}

} // namespace

TFrm_Yedekleme::TFrm_Yedekleme(const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder)
{
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    m_klasor = new QLineEdit(this);
    auto *sec = new QToolButton(this);
    sec->setText(QStringLiteral("…"));
    connect(sec, &QToolButton::clicked, this, &TFrm_Yedekleme::klasorSecClick);
    auto *klasorRow = new QHBoxLayout;
    klasorRow->addWidget(m_klasor);
    klasorRow->addWidget(sec);
    form->addRow(kKlasor, klasorRow);
    m_saklanacak = new QSpinBox(this);
    m_saklanacak->setRange(1, 999);
    form->addRow(kSaklanacak, m_saklanacak);
    m_gunIlk = new QCheckBox(kGunIlkAcilis, this);
    m_cikista = new QCheckBox(kCikista, this);
    form->addRow(QString(), m_gunIlk);
    form->addRow(QString(), m_cikista);
    layout->addLayout(form);

    auto *actions = new QHBoxLayout;
    m_kaydet = new QPushButton(kKaydet, this);
    m_simdi = new QPushButton(kSimdiYedekle, this);
    m_geriYukle = new QPushButton(kGeriYukle, this);
    actions->addWidget(m_kaydet);
    actions->addStretch();
    actions->addWidget(m_simdi);
    actions->addWidget(m_geriYukle);
    layout->addLayout(actions);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_iptal = new QPushButton(kIptal, this);
    m_iptal->setEnabled(false);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_iptal);
    layout->addLayout(progressRow);
    layout->addWidget(m_status);

    m_list = new QTreeWidget(this);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({kTarih, kBoyut, kDenetim});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    layout->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    m_kapat = new QPushButton(kKapat, this);
    bottom->addWidget(m_kapat);
    layout->addLayout(bottom);

    connect(m_kaydet, &QPushButton::clicked, this, [this] {
        if (kaydetClick())
            Messages::information(this, kAyarKaydedildi);
    });
    connect(m_simdi, &QPushButton::clicked, this, &TFrm_Yedekleme::simdiYedekleClick);
    connect(m_geriYukle, &QPushButton::clicked, this, &TFrm_Yedekleme::geriYukleClick);
    connect(m_kapat, &QPushButton::clicked, this, &QDialog::accept);

    const BackupSettings::Values v = BackupSettings::read(m_programFolder);
    m_klasor->setText(QDir::toNativeSeparators(v.folder));
    m_saklanacak->setValue(v.keep);
    m_gunIlk->setChecked(v.atFirstStart);
    m_cikista->setChecked(v.atExit);
    connect(m_klasor, &QLineEdit::editingFinished, this, &TFrm_Yedekleme::refreshList);
    refreshList();
    resize(640, 480);
}

BackupSettings::Values TFrm_Yedekleme::shownValues() const
{
    BackupSettings::Values v = BackupSettings::read(m_programFolder);
    v.folder = m_klasor->text().trimmed();
    v.keep = m_saklanacak->value();
    v.atFirstStart = m_gunIlk->isChecked();
    v.atExit = m_cikista->isChecked();
    return v;
}

void TFrm_Yedekleme::refreshList()
{
    m_list->clear();
    const QString folder = m_klasor->text().trimmed();
    if (folder.isEmpty())
        return;
    const QList<Backup::SetInfo> sets = Backup::listSets(folder);
    for (const Backup::SetInfo &s : sets) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, dateTimeText(s.created));
        item->setText(1, sizeText(s.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, s.problem.isEmpty() ? kDogrulandi : s.problem);
        if (!s.problem.isEmpty())
            item->setForeground(2, Qt::red);
        item->setData(0, Qt::UserRole, s.folder);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void TFrm_Yedekleme::klasorSecClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, kKlasorSec, m_klasor->text());
    if (dir.isEmpty())
        return;
    m_klasor->setText(QDir::toNativeSeparators(dir));
    refreshList();
}

bool TFrm_Yedekleme::kaydetClick()
{
    QString error;
    if (!BackupSettings::write(m_programFolder, shownValues(), &error)) {
        Messages::error(this, kAyarYazilamadi, error);
        return false;
    }
    return true;
}

void TFrm_Yedekleme::setBusy(bool busy)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_kaydet, m_simdi, m_geriYukle, m_kapat,
                                                       m_list, m_klasor})
        w->setEnabled(!busy);
    m_busy = busy;
    // An arrow with the busy sign: "İptal" can still be pressed.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFrm_Yedekleme::reject()
{
    // Closing mid-work would leave the run without a window to report to; "İptal" stops it.
    if (!m_busy)
        QDialog::reject();
}

Backup::Progress TFrm_Yedekleme::progressSink()
{
    return [this](int step, int total, const QString &what) {
        m_progress->setRange(0, total);
        m_progress->setValue(step);
        m_status->setText(what);
    };
}

void TFrm_Yedekleme::simdiYedekleClick()
{
    if (m_klasor->text().trimmed().isEmpty()) {
        Messages::warning(this, kKlasorBos);
        return;
    }
    if (!kaydetClick())
        return;
    const BackupSettings::Values v = shownValues();
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(m_programFolder));
    setBusy(true);
    const QDateTime now = saat();
    const Backup::Result r = offThread<Backup::Result>(
        m_iptal, progressSink(),
        [&](const Backup::Progress &progress, const std::atomic_bool *cancel) {
            return Backup::makeSet(db.folder, v.folder, credentials(db), now, v.keep, progress,
                                   cancel);
        });
    setBusy(false);
    refreshList();
    if (!r.ok) {
        m_status->setText(kYedekAlinamadi);
        Messages::error(this, kYedekAlinamadi, r.error);
        return;
    }
    m_status->setText(
        QString(kYedekHazir).replace(u'\n', u' ').arg(QDir::toNativeSeparators(r.setFolder)));
    Messages::notice(this, kYedekHazir.arg(QDir::toNativeSeparators(r.setFolder)));
}

void TFrm_Yedekleme::geriYukleClick()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item) {
        Messages::information(this, kSetSecilmedi);
        return;
    }
    const QString set = item->data(0, Qt::UserRole).toString();
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(m_programFolder));
    QString error;
    const std::optional<Backup::Manifest> m = Backup::Manifest::read(set, &error);
    if (!m) {
        Messages::error(this, kGeriYuklenemedi, error);
        return;
    }
    QStringList names;
    for (const Backup::DatabaseEntry &d : m->databases)
        names << QStringLiteral("  • ") + QDir::toNativeSeparators(db.folder + u'/' + d.database);
    const QString question = kGeriYukleSoru.arg(item->text(0), names.join(u'\n'));
    if (Messages::show(this, question, QStringLiteral("Dikkat"), QMessageBox::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    setBusy(true);
    const QDateTime now = saat();
    const Backup::RestoreResult r = offThread<Backup::RestoreResult>(
        m_iptal, progressSink(),
        [&](const Backup::Progress &progress, const std::atomic_bool *cancel) {
            return Backup::restoreSet(set, db.folder, true, credentials(db), now, progress, cancel);
        });
    setBusy(false);
    if (r.status != Backup::RestoreStatus::Ok) {
        Messages::error(this, kGeriYuklenemedi, r.error);
        return;
    }
    QStringList aside;
    for (const QString &p : r.movedAside)
        aside << QDir::toNativeSeparators(p);
    Messages::notice(this, kGeriYuklendi.arg(aside.join(u'\n')));
    accept();
    if (onRestored)
        onRestored();
}

bool runAutomaticBackup(const QString &programFolder, QWidget *parent, const QDateTime &now)
{
    BackupSettings::Values v = BackupSettings::read(programFolder);
    const Settings::DbSettings db = Settings::readDbSettings(Settings::dbAyarPath(programFolder));

    QDialog box(parent);
    box.setWindowTitle(YedeklemeTexts::kCaption);
    auto *layout = new QVBoxLayout(&box);
    auto *label = new QLabel(QStringLiteral("Otomatik yedek alınıyor…"), &box);
    auto *bar = new QProgressBar(&box);
    bar->setRange(0, 0);
    auto *iptal = new QPushButton(YedeklemeTexts::kIptal, &box);
    // Escape or the window's close stops the run, as "İptal" does.
    QObject::connect(&box, &QDialog::rejected, iptal, &QPushButton::click);
    auto *row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(iptal);
    layout->addWidget(label);
    layout->addLayout(row);
    box.resize(420, box.sizeHint().height());
    box.show();
    keepPainted();
    const Backup::Result r = offThread<Backup::Result>(
        iptal,
        [label, bar](int step, int total, const QString &what) {
            bar->setRange(0, total);
            bar->setValue(step);
            label->setText(what);
        },
        [&](const Backup::Progress &progress, const std::atomic_bool *cancel) {
            return Backup::makeSet(db.folder, v.folder, {db.user, db.password}, now, v.keep,
                                   progress, cancel);
        });
    box.hide();
    if (r.ok) {
        v.lastAutomatic = now.date();
        v.lastFailure.clear();
    } else {
        v.lastFailure = dateTimeText(now) + u'\n' + r.error;
    }
    QString error;
    if (!BackupSettings::write(programFolder, v, &error) && r.ok)
        Messages::error(parent, YedeklemeTexts::kAyarYazilamadi, error);
    return r.ok;
}

void showPendingBackupFailure(const QString &programFolder, QWidget *parent)
{
    BackupSettings::Values v = BackupSettings::read(programFolder);
    if (v.lastFailure.isEmpty())
        return;
    const QString when = v.lastFailure.section(u'\n', 0, 0);
    const QString detail = v.lastFailure.section(u'\n', 1);
    Messages::error(parent,
                    QStringLiteral("Otomatik yedek alınamadı (%1). Yedekleme sayfasından şimdi "
                                   "yedek alın ya da ayarları denetleyin.")
                        .arg(when),
                    detail);
    v.lastFailure.clear();
    BackupSettings::write(programFolder, v);
}
