#pragma once

#include <QString>
#include <QVariant>

// Reads a written workbook back through libfreexl, an independent .xls reader.
class FreeXlReader
{
public:
    struct Cell
    {
        int type = 0; // FREEXL_CELL_*
        // double for numbers, QString for text, QDate/QTime/QDateTime for dates and times
        QVariant value;
    };

    explicit FreeXlReader(const QString &fileName);
    ~FreeXlReader();
    FreeXlReader(const FreeXlReader &) = delete;
    FreeXlReader &operator=(const FreeXlReader &) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    int openResult() const { return m_openResult; }
    unsigned info(unsigned short what) const;
    unsigned sheetCount() const;
    QString sheetName(unsigned short index) const;
    bool selectSheet(unsigned short index);
    unsigned rows() const;
    unsigned short columns() const;
    Cell cell(unsigned row, unsigned short column) const;
    QString sharedString(unsigned short index) const;

private:
    const void *m_handle = nullptr;
    int m_openResult = 0;
};
