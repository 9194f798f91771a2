#include "TFRMTANIMLIRAPOR.h"

#include "TFrm_DataModule_Rapor.h"
#include "messages.h"
#include "settings.h"
#include "tfrm_datamodule.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>

namespace {
// The window's texts, in one place
const QString kCaption = QStringLiteral("Çıktı Tasarla");
const QString kTasarla = QStringLiteral("Tasarla");
const QString kCiktiAl = QStringLiteral("Çıktı Al");
const QString kKapat = QStringLiteral("Kapat");
const QString kRapor = QStringLiteral("Rapor");
const QString kSablonSeciniz =
    QStringLiteral("Çıktı almak için listeden bir rapor şablonu (*.fr3) seçiniz.");
const QString kBilgi = QStringLiteral("Bilgi");

// A folder item's full path; an item not yet opened holds one empty child, so that it shows
// an arrow without reading the disk for every folder in sight.
constexpr int kPathRole = Qt::UserRole;

bool hasSubfolders(const QString &path)
{
    return !QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty();
}

QString driveText(const QString &rootPath)
{
    // Drive letters read as the desk's users know them: "C:/"
    return rootPath.size() <= 3 ? rootPath.toUpper() : rootPath;
}
} // namespace

TFRMTANIMLIRAPOR::TFRMTANIMLIRAPOR(TFrm_DataModule_Rapor *rapor, TFrm_DataModule *dataModule,
                                   QWidget *parent)
    : QDialog(parent), m_rapor(rapor), m_data(dataModule)
{
    setWindowTitle(kCaption);
    // No close box: "Kapat" is the one way out
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_drives = new QComboBox(this);
    // Folders are read as they are opened, at once: the window opens showing the folder
    // Rapor, not a root that a background reading would fill in later.
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_folderLabel = new QLabel(this);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folderLabel->setWordWrap(true);
    m_files = new QListWidget(this);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tasarla = new QPushButton(kTasarla, this);
    m_ciktiAl = new QPushButton(kCiktiAl, this);
    m_kapat = new QPushButton(kKapat, this);
    for (QPushButton *b : {m_tasarla, m_ciktiAl, m_kapat}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(m_drives, 0, 0);
    grid->addWidget(m_tree, 1, 0);
    grid->addWidget(m_folderLabel, 2, 0);
    grid->addWidget(m_files, 0, 1, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_tasarla);
    buttons->addWidget(m_ciktiAl);
    buttons->addWidget(m_kapat);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(680, 440);

    connect(m_drives, &QComboBox::activated, this,
            [this](int i) { setCurrentFolder(m_drives->itemData(i).toString()); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TFRMTANIMLIRAPOR::fillFolder);
    // A folder reached with the keyboard is as current as one clicked
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !m_following)
            setCurrentFolder(item->data(0, kPathRole).toString());
    });
    // A file selected with the arrow keys is chosen as much as one clicked
    connect(m_files, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_files->selectedItems();
        fileClicked(selected.isEmpty() ? nullptr : selected.first());
    });
    connect(m_files, &QListWidget::itemClicked, this, &TFRMTANIMLIRAPOR::fileClicked);
    connect(m_tasarla, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::cxButton1Click);
    connect(m_ciktiAl, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::cxButton2Click);
    connect(m_kapat, &QPushButton::clicked, this, &TFRMTANIMLIRAPOR::cxButton3Click);
    // A template saved from the designer is listed and chosen at once, in whatever folder
    // it was saved; folders made meanwhile appear in the tree
    if (m_rapor)
        connect(m_rapor, &TFrm_DataModule_Rapor::templateSaved, this, [this](const QString &path) {
            const QFileInfo saved(path);
            m_tree->clear();
            setCurrentFolder(saved.absolutePath());
            chooseFile(saved.fileName());
        });
    fillDrives();
}

void TFRMTANIMLIRAPOR::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFRMTANIMLIRAPOR::FormShow()
{
    WPath = QDir(Settings::programFolder()).absolutePath() + QLatin1Char('/');
    setCurrentFolder(WPath + kRapor);
}

void TFRMTANIMLIRAPOR::fillDrives()
{
    m_drives->clear();
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo &a, const QStorageInfo &b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo &v : volumes) {
        if (v.isValid() && v.isReady())
            m_drives->addItem(driveText(v.rootPath()), v.rootPath());
    }
}

void TFRMTANIMLIRAPOR::setCurrentFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    m_chosen = kMask;
    m_folderLabel->setText(QDir::toNativeSeparators(m_folder));

    // The drive selector and the tree follow the folder
    const QString root = QStorageInfo(m_folder).rootPath();
    const QString driveRoot = root.isEmpty() ? QDir::rootPath() : root;
    int drive = m_drives->findData(driveRoot);
    if (drive < 0) {
        m_drives->addItem(driveText(driveRoot), driveRoot);
        drive = m_drives->count() - 1;
    }
    m_drives->setCurrentIndex(drive);
    showInTree(driveRoot);
    fillFiles();
}

void TFRMTANIMLIRAPOR::showInTree(const QString &driveRoot)
{
    m_following = true;
    QTreeWidgetItem *item = m_tree->topLevelItem(0);
    if (!item || item->data(0, kPathRole).toString() != driveRoot) {
        m_tree->clear();
        item = new QTreeWidgetItem(m_tree, {QDir::toNativeSeparators(driveRoot)});
        item->setData(0, kPathRole, driveRoot);
        item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Drive));
        new QTreeWidgetItem(item);
    }
    // Down from the drive, one folder name at a time, opening each on the way
    const QStringList names =
        QDir(driveRoot).relativeFilePath(m_folder).split(u'/', Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name == QLatin1String("."))
            continue;
        item->setExpanded(true);
        fillFolder(item);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        }
        if (!next)
            break;
        item = next;
    }
    m_tree->setCurrentItem(item);
    item->setSelected(true);
    m_tree->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    m_following = false;
}

void TFRMTANIMLIRAPOR::fillFolder(QTreeWidgetItem *item)
{
    if (!item || item->childCount() != 1 || !item->child(0)->data(0, kPathRole).isNull())
        return;
    delete item->takeChild(0);
    const QString path = item->data(0, kPathRole).toString();
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
    QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);
    for (const QFileInfo &info : folders) {
        auto *child = new QTreeWidgetItem(item, {info.fileName()});
        child->setData(0, kPathRole, info.absoluteFilePath());
        child->setIcon(0, folderIcon);
        if (hasSubfolders(info.absoluteFilePath()))
            new QTreeWidgetItem(child);
    }
}

void TFRMTANIMLIRAPOR::fillFiles()
{
    m_files->clear();
    const QDir dir(m_folder);
    QFileIconProvider icons;
    const QFileInfoList entries =
        dir.entryInfoList({kMask}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : entries)
        new QListWidgetItem(icons.icon(info), info.fileName(), m_files);
}

QStringList TFRMTANIMLIRAPOR::listedFiles() const
{
    QStringList names;
    for (int i = 0; i < m_files->count(); ++i)
        names << m_files->item(i)->text();
    return names;
}

void TFRMTANIMLIRAPOR::chooseFile(const QString &fileName)
{
    const QList<QListWidgetItem *> found = m_files->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty())
        return;
    m_files->setCurrentItem(found.first());
    fileClicked(found.first());
}

void TFRMTANIMLIRAPOR::fileClicked(QListWidgetItem *item)
{
    m_chosen = item ? item->text() : kMask;
}

QString TFRMTANIMLIRAPOR::chosenPath() const
{
    return QDir(m_folder).filePath(m_chosen);
}

void TFRMTANIMLIRAPOR::cxButton1Click()
{
    m_rapor->designTemplate(m_data->Tbl_Kimlik, chosenPath(), this);
}

void TFRMTANIMLIRAPOR::cxButton2Click()
{
    // The designer may start a new template from nothing; a print needs one to print.
    if (m_chosen == kMask) {
        Messages::information(this, kSablonSeciniz, kBilgi);
        return;
    }
    m_rapor->previewTemplate(m_data->Tbl_Kimlik, chosenPath(), this);
}

void TFRMTANIMLIRAPOR::cxButton3Click()
{
    m_closing = true;
    done(QDialog::Accepted);
}

void TFRMTANIMLIRAPOR::reject()
{
    // Escape does not close this window
}

void TFRMTANIMLIRAPOR::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}
