#include "PageThumbnails.h"

#include "ReportPainter.h"

#include <QIcon>
#include <QPainter>

PageThumbnails::PageThumbnails(QObject *parent) : QAbstractListModel(parent) {}

void PageThumbnails::setPages(const PreparedPageStore *pages)
{
    beginResetModel();
    m_pages = pages;
    m_rows = pages ? pages->size() : 0;
    m_cache.clear();
    m_drawn = 0;
    endResetModel();
}

int PageThumbnails::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

void PageThumbnails::pagesAdded()
{
    const int count = m_pages ? m_pages->size() : 0;
    if (count <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, count - 1);
    m_rows = count;
    endInsertRows();
}

QSize PageThumbnails::iconSize() const
{
    const QSizeF first = m_pages ? m_pages->sizeAt(0) : QSizeF();
    if (first.width() <= 0)
        return QSize(kWidth, int(kWidth * 1.414));
    return QSize(kWidth, qBound(20, int(kWidth * first.height() / first.width()), 4 * kWidth));
}

QVariant PageThumbnails::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::DecorationRole: {
        QPixmap pixmap;
        if (QPixmap *cached = m_cache.object(index.row())) {
            pixmap = *cached;
        } else {
            pixmap = render(index.row());
            const qsizetype kilobytes =
                qMax<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024);
            m_cache.insert(index.row(), new QPixmap(pixmap), kilobytes);
        }
        // The chosen page keeps its own picture rather than one tinted by the selection;
        // its number below shows the choice
        QIcon icon;
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Selected);
        return icon;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignTop);
    default:
        return {};
    }
}

QPixmap PageThumbnails::render(int row) const
{
    ++m_drawn;
    const PreparedPage page = m_pages->at(row);
    const QSize box = iconSize();
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    if (page.width <= 0 || page.height <= 0)
        return pixmap;
    // A page of other proportions than the first keeps its own, inside the same box
    const double s = qMin(box.width() / page.width, box.height() / page.height);
    const QRectF paper((box.width() - page.width * s) / 2, 0, page.width * s, page.height * s);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(paper, Qt::white);
    ReportPainter::paintPage(painter, page, paper, ReportPainter::Options());
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    return pixmap;
}
