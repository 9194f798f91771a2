#include "tfrmhakkinda.h"

#include "contact.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct Texts
{
    const QString ok = QStringLiteral("&Tamam");
    const QString bannerTitle = QStringLiteral("Kavro Ardemo");
    const QString bannerLine = QStringLiteral("Konaklayan Bildirim Programı");
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Ürün Adı"), QStringLiteral(": Kavro Ardemo Programı")},
        {QStringLiteral("Ürün Sürümü"), QStringLiteral(": 4.0.2")},
        {QStringLiteral("E-Mail"), QStringLiteral(": ") + Contact::kEmail},
        {QStringLiteral("Web Adresi"), QStringLiteral(": ") + Contact::kMakerWeb},
        {QStringLiteral("Web Adresi"), QStringLiteral(": ") + Contact::kProductWeb},
        {QStringLiteral("GSM No"), QStringLiteral(": ") + Contact::kGsm},
        {QStringLiteral("Telefon No"), QStringLiteral(": ") + Contact::kTelephone},
    };
};

const Texts &texts()
{
    static const Texts t;
    return t;
}

// The picture across the top: drawn here rather than shipped, so it scales with the font.
QPixmap banner(const QSize &size, const QFont &baseFont, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1, QColor(0x3d, 0x6a, 0x96));
    p.fillRect(QRect(QPoint(0, 0), size), gradient);
    p.setPen(QColor(255, 255, 255, 40));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(size.width() - 40, size.height() / 2), 30 + i * 22, 30 + i * 22);

    QFont title = baseFont;
    title.setPointSizeF(baseFont.pointSizeF() * 2.0);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    const QRect area(18, 0, size.width() - 36, size.height());
    p.drawText(area.adjusted(0, 0, 0, -size.height() / 4), Qt::AlignLeft | Qt::AlignBottom,
               texts().bannerTitle);
    QFont line = baseFont;
    line.setPointSizeF(baseFont.pointSizeF() * 1.1);
    p.setFont(line);
    p.setPen(QColor(0xdd, 0xe6, 0xf0));
    p.drawText(area.adjusted(0, size.height() * 3 / 4 - 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               texts().bannerLine);
    return pixmap;
}

} // namespace

TFRMHAKKINDA::TFRMHAKKINDA(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    const Texts &t = texts();

    // Without a title bar the window needs an edge of its own.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);

    m_picture = new QLabel(frame);
    m_picture->setObjectName(QStringLiteral("picture"));
    const QSize bannerSize(380, 96);
    m_picture->setFixedSize(bannerSize);
    m_picture->setPixmap(banner(bannerSize, font(), devicePixelRatioF()));

    m_rows = new QTableWidget(int(t.rows.size()), 2, frame);
    m_rows->setShowGrid(false);
    m_rows->horizontalHeader()->hide();
    m_rows->verticalHeader()->hide();
    m_rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setFocusPolicy(Qt::NoFocus);
    m_rows->setFrameShape(QFrame::NoFrame);
    QFont bold = font();
    bold.setBold(true);
    for (int r = 0; r < t.rows.size(); ++r) {
        auto *label = new QTableWidgetItem(t.rows[r].first);
        label->setFont(bold);
        m_rows->setItem(r, 0, label);
        m_rows->setItem(r, 1, new QTableWidgetItem(t.rows[r].second));
    }
    m_rows->resizeColumnsToContents();
    m_rows->resizeRowsToContents();
    m_rows->setColumnWidth(0, m_rows->columnWidth(0) + 12);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    int height = 0;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        height += m_rows->rowHeight(r);
    m_rows->setFixedHeight(height + 2);
    m_rows->setMinimumWidth(m_rows->columnWidth(0) + m_rows->columnWidth(1) + 4);

    m_okButton = new QPushButton(t.ok, frame);
    m_okButton->setAutoDefault(false);
    connect(m_okButton, &QPushButton::clicked, this, &TFRMHAKKINDA::cxButton1Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 12);
    body->addWidget(m_rows);
    body->addLayout(buttons);

    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(m_picture);
    frameLayout->addLayout(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFRMHAKKINDA::cxButton1Click()
{
    close();
}

void TFRMHAKKINDA::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFRMHAKKINDA::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}
