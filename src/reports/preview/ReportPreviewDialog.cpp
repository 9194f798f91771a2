#include "ReportPreviewDialog.h"

#include "ReportPreviewTexts.h"
#include "ReportPreviewWidget.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(ReportPreviewTexts::windowTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(
        QStringLiteral("QLabel { background: #dde8f6; color: #102a5c; padding: 6px; }"));
    m_note->hide();
    layout->addWidget(m_note);
    m_preview = new ReportPreviewWidget(this);
    layout->addWidget(m_preview, 1);
    // A whole A4 page at 100 % fits on a usual desk screen
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(qMin(area.width(), 1000), qMin(area.height(), 1200));
    }
}

void ReportPreviewDialog::setNote(const QString &note)
{
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString ReportPreviewDialog::note() const
{
    return m_note->text();
}
