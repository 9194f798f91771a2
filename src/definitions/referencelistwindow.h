#pragma once

#include <QDialog>

#include "definitionlistmodel.h"

class QLabel;
class QPushButton;
class DefinitionListView;
class TFrm_DataModule;

// The common body of the countries, provinces and districts windows: one editable list of
// the guest database, add, delete, "&Tamam" committing and "İ&ptal" rolling back the guest
// database's one transaction.
class ReferenceListWindow : public QDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;
        QString add;      // "Ülke &Ekle" ...
        QString remove;   // "Ülke &Sil" ...
        QString question; // asked before a delete
    };

    DefinitionListView *grid() const { return m_grid; }
    DefinitionListModel *listModel() const { return m_model; }
    fb::DataSet *dataSet() const { return m_ds; }
    QPushButton *ekleButton() const { return m_ekle; }
    QPushButton *silButton() const { return m_sil; }
    QPushButton *tamamButton() const { return m_tamam; }
    QPushButton *iptalButton() const { return m_iptal; }
    QString footerText() const;

public slots:
    void FormShow();
    void EkleClick();
    void SilClick();
    void TamamClick();
    void IptalClick();

protected:
    // Said when a row's code is left empty.
    static inline const QString kKodBos =
        QStringLiteral("Kodu girilmeyen kayıt yazılamaz. Lütfen kodu giriniz.");

    // table: the data set's table, whose column widths cap the cells.
    ReferenceListWindow(TFrm_DataModule *dataModule, fb::DataSet *dataSet, const QString &table,
                        const QList<DefinitionListModel::Column> &columns, const Texts &texts,
                        QWidget *parent);

    // The row key is the code itself: a new row is written once its code is typed.
    void setKeyedByCode(const QString &codeField) { m_codeField = codeField; }
    // A row is written only with this cell filled; left empty, the message says so.
    void setRequired(const QString &field, const QString &message);
    void setFooter(const QString &field, const QString &prefix);
    // Runs when the window is shown, after the list is open.
    virtual void prepare() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TFrm_DataModule *m_data;

private:
    // Writes the row being edited; false (after telling the clerk) when it cannot be written.
    bool writeRow();
    bool isUnwrittenNewRow() const;
    // The row "add" started and nothing has been written into yet.
    bool isNewRow() const;
    bool nothingTyped() const;
    void dropNewRow();
    void removeCurrent();
    void updateFooter();
    void finish(int result);

    fb::DataSet *m_ds;
    Texts m_texts;
    QString m_codeField;
    QList<QPair<QString, QString>> m_required; // field, message when it is empty
    QVariant m_newKey;                         // a row "add" wrote at once, still empty
    bool m_deleting = false;
    QString m_footerField, m_footerPrefix;
    DefinitionListModel *m_model;
    DefinitionListView *m_grid;
    QLabel *m_footer;
    QPushButton *m_ekle, *m_sil, *m_tamam, *m_iptal;
    bool m_closing = false;
};
