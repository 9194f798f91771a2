#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrm_DataModule;
class TFrm_DataModule_Rapor;

// "Çıktı Tasarla": any template file, from the folder Rapor or any other, designed or
// printed with the guest rows the main window holds now.
class TFRMTANIMLIRAPOR : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kMask = QStringLiteral("*.fr3");

    TFRMTANIMLIRAPOR(TFrm_DataModule_Rapor *rapor, TFrm_DataModule *dataModule,
                     QWidget *parent = nullptr);

    QString WPath; // the program folder, with its trailing separator

    QString currentFolder() const { return m_folder; }
    void setCurrentFolder(const QString &folder);
    // The file name chosen in the list, or the mask while none is chosen
    QString chosenName() const { return m_chosen; }
    QString chosenPath() const;
    QStringList listedFiles() const;
    void chooseFile(const QString &fileName);

    QComboBox *driveSelector() const { return m_drives; }
    QTreeWidget *folderTree() const { return m_tree; }
    QListWidget *fileList() const { return m_files; }
    QLabel *folderLabel() const { return m_folderLabel; }
    QPushButton *tasarlaButton() const { return m_tasarla; }
    QPushButton *ciktiAlButton() const { return m_ciktiAl; }
    QPushButton *kapatButton() const { return m_kapat; }

public slots:
    void FormShow();
    void cxButton1Click(); // design
    void cxButton2Click(); // preview
    void cxButton3Click(); // close

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fillDrives();
    void fillFiles();
    void fileClicked(QListWidgetItem *item);
    void showInTree(const QString &driveRoot);
    void fillFolder(QTreeWidgetItem *item);

    TFrm_DataModule_Rapor *m_rapor;
    TFrm_DataModule *m_data;
    QString m_folder;
    QString m_chosen = kMask;
    bool m_closing = false;
    bool m_following = false; // the tree is being moved to m_folder

    QComboBox *m_drives = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_folderLabel = nullptr;
    QListWidget *m_files = nullptr;
    QPushButton *m_tasarla = nullptr;
    QPushButton *m_ciktiAl = nullptr;
    QPushButton *m_kapat = nullptr;
};
