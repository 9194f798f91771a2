#pragma once

#include "PagePrimitive.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <iterator>
#include <memory>

// A page ready to draw: its size in layout units and the primitives on it.
struct PreparedPage
{
    double width = 0;
    double height = 0;
    QList<PagePrimitive> items;
};

// The pages of a prepared report. A finished page is kept encoded and compressed; past a
// memory limit the encoded pages move to a temporary file, removed with the last copy of the
// store. Pages are handed out by value, decoded on demand with a few kept decoded, so a
// report of any length takes bounded memory. Copies share the pages. Reading is safe from
// several threads; writing is for one at a time.
class PreparedPageStore
{
public:
    PreparedPageStore();

    int size() const;
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    // An empty page where `index` is out of range or the page cannot be read back
    PreparedPage at(int index) const;
    PreparedPage operator[](int index) const { return at(index); }
    PreparedPage value(int index) const { return at(index); }
    PreparedPage first() const { return at(0); }
    PreparedPage last() const { return at(size() - 1); }
    // The page's size in layout units without decoding it
    QSizeF sizeAt(int index) const;

    // Adds a page, finishing the one before; the new page stays open for lastForWriting()
    void append(const PreparedPage &page);
    // Puts `page` in place of the page at `index`
    void replace(int index, const PreparedPage &page);
    // The page appended last, to add items to while it is being composed
    PreparedPage &lastForWriting();

    // Why pages were lost (a full disk, a temporary file that cannot be made, a page that could
    // not be read back); empty when none. Whoever has read every page checks it before passing
    // its work off as complete.
    QString error() const;
    // True when no page was lost; otherwise false, with error() put into `why`
    bool allPagesKept(QString *why) const;
    // The temporary file holding the pages, empty while they are all in memory
    QString temporaryFileName() const;
    qint64 encodedBytes() const;

    // Encoded bytes kept in memory before the pages move to a file, for stores made later
    static void setMemoryLimit(qint64 bytes);
    static qint64 memoryLimit();
    // Where the temporary files go; empty means the system's temporary folder
    static void setTemporaryFolder(const QString &folder);

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PreparedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = const PreparedPage *;
        using reference = PreparedPage;

        const_iterator(const PreparedPageStore *store, int index) : m_store(store), m_index(index)
        {}
        PreparedPage operator*() const { return m_store->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_index == o.m_index; }

    private:
        const PreparedPageStore *m_store;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Data;
    void detach();
    std::shared_ptr<Data> d;
};
