#pragma once

#include <QDialog>

class QLabel;
class ReportPreviewWidget;

// The preview as its own window, with an optional note above the pages.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(QWidget *parent = nullptr);

    ReportPreviewWidget *preview() const { return m_preview; }
    void setNote(const QString &note);
    QString note() const;

private:
    ReportPreviewWidget *m_preview = nullptr;
    QLabel *m_note = nullptr;
};
