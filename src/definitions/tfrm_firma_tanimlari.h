#pragma once

#include <QDateTime>
#include <functional>

#include "listeditorwindow.h"

class QToolButton;
class TFrm_DataModule_Firma;

// The facilities: a list of every facility and an editor for the current one. Adding a
// facility also makes its own guest database, a copy of the empty one.
class TFrm_Firma_Tanimlari : public ListEditorWindow
{
    Q_OBJECT
public:
    TFrm_Firma_Tanimlari(TFrm_DataModule_Firma *firma, const QString &programFolder,
                         QWidget *parent = nullptr);

    // The clock that names a new guest database, and the folder dialog; tests replace them.
    std::function<QDateTime()> saat = [] { return QDateTime::currentDateTime(); };
    std::function<QString(QWidget *, const QString &prompt)> klasorSec;

    QString databaseFolder() const { return m_folder; }
    QToolButton *klasorButton() const { return m_klasor; }

public slots:
    void FormShow();
    void cxButton4Click() override; // close
    void EgmKlasoruButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool save() override;
    bool hasUnsavedChanges() const override;

private:
    void afterCommit();

    TFrm_DataModule_Firma *m_firma;
    QString m_programFolder;
    QString m_folder;
    QString m_dbUser, m_dbPassword;
    QToolButton *m_klasor = nullptr;
};
