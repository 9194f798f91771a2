#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "rowcursor.h"

class QAbstractItemModel;
class QLabel;
class QTableView;
class FilterHeader;

// A read-only list over rows: bands of columns fixed at the left and right while the
// middle scrolls, a filter row, a footer with the row count, header-click sorting and
// incremental search. Filter and order are set on the rows' cursor, so whatever else reads the
// rows (export, reports, the commands on the selected row) sees the rows listed here.
class BandedGrid : public QWidget
{
    Q_OBJECT
public:
    enum class Band { Left, Middle, Right };
    struct Column
    {
        QString field;
        QString caption;
        Band band = Band::Middle;
        int width = 100;
        // A narrow column that shows the grid's icon on every row: no filter, no sorting,
        // no focus, no export.
        bool icon = false;
        // For an icon column: the icon for each value of the field as displayed ("0", "1");
        // empty means the grid's row icon on every row.
        QHash<QString, QIcon> iconsByValue = {};
    };

    explicit BandedGrid(QWidget *parent = nullptr);
    ~BandedGrid() override;

    // Columns in order; the bands must come left, middle, right. The model offers one column
    // for each, in the same order; the grid gives them their captions.
    void setRows(QAbstractItemModel *model, RowCursor *cursor, const QList<Column> &columns);
    static QStringList fields(const QList<Column> &columns);
    RowCursor *rowCursor() const { return m_cursor; }
    QAbstractItemModel *model() const { return m_model; }
    // The column showing the field; -1 when none does.
    int columnOf(const QString &field) const;
    QList<Column> columns() const { return m_columns; }
    // Columns with data, in display order: what an export writes.
    QList<Column> dataColumns() const;

    void setRowIcon(const QIcon &icon);
    QIcon rowIcon() const { return m_icon; }
    void setFilterPrompt(const QString &prompt);
    void setFilterRowVisible(bool visible);
    QString filterPrompt() const;
    bool isFilterPromptShown() const;

    // A cell of the filter row: an exact value, or a pattern when it holds "%" or "_".
    void setFilterText(const QString &field, const QString &text);
    QString filterText(const QString &field) const;
    void clearFilters();
    // Puts the cursor into the column's filter cell.
    void focusFilter(const QString &field);

    void sortBy(const QString &field, Qt::SortOrder order);
    // Gives the rows this grid's filter and order again, when another list over the same rows
    // has had it in between.
    void applyToRows();
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The row count is shown under this column, after the prefix.
    void setFooterColumn(const QString &field, const QString &prefix = QString());
    QString footerText() const;
    // A word on the list's state at the footer's right end (a list still being read); empty
    // hides it.
    void setStatusText(const QString &text);
    QString statusText() const;

    int rowCount() const;
    // The scrolling part; the fixed bands are views laid over it.
    QTableView *view() const;
    QTableView *bandView(Band band) const;
    FilterHeader *filterHeader(Band band) const;
    // Moves to the first row whose value in the focused column begins with the text.
    bool searchInFocusedColumn(const QString &text);
    QString focusedField() const;

signals:
    void rowDoubleClicked();
    void enterPressed();
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class MainView;
    friend class MainView;

    void applyFilter();
    void onFilterEdited(int section, const QString &text);
    void onHeaderClicked(int section);
    void updateBands();
    void syncBandScroll();
    void updateFooter();
    void updatePrompt();
    void syncSelectionFromCursor();
    void onViewCurrentChanged(const QModelIndex &current);
    QTableView *makeBandView(Band band);
    void configureView(QTableView *view, Band band);

    QList<Column> m_columns;
    QPointer<RowCursor> m_cursor;
    QPointer<QAbstractItemModel> m_model;
    MainView *m_main = nullptr;
    QTableView *m_left = nullptr;
    QTableView *m_right = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_prompt = nullptr;
    QIcon m_icon;
    QStringList m_filterTexts; // per column
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_footerField;
    QString m_footerPrefix;
    bool m_syncing = false;
    bool m_syncingScroll = false;
    bool m_closing = false;
};
