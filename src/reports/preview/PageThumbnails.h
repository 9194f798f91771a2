#pragma once

#include "PreparedReport.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>

// The pages of a prepared report as small pictures, each drawn when a view first asks
// for it, so a long report opens without drawing every page twice.
class PageThumbnails : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kWidth = 110;

    explicit PageThumbnails(QObject *parent = nullptr);

    // The pages stay owned by the caller and must outlive their showing here
    void setPages(const PreparedPageStore *pages);
    // Rows for the pages added to the store since
    void pagesAdded();
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The size every thumbnail takes, from the first page's proportions
    QSize iconSize() const;
    // How many pages have been drawn so far
    int drawn() const { return m_drawn; }

private:
    QPixmap render(int row) const;

    const PreparedPageStore *m_pages = nullptr;
    int m_rows = 0;
    // Kilobytes of pictures kept; a long report's others are drawn again when shown again
    mutable QCache<int, QPixmap> m_cache{16 * 1024};
    mutable int m_drawn = 0;
};
