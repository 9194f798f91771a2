#include "freexlreader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

FreeXlReader::FreeXlReader(const QString &fileName)
{
    m_openResult = freexl_open(QFile::encodeName(fileName).constData(), &m_handle);
    if (m_openResult != FREEXL_OK) {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }
}

FreeXlReader::~FreeXlReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

unsigned FreeXlReader::info(unsigned short what) const
{
    unsigned value = 0;
    if (freexl_get_info(m_handle, what, &value) != FREEXL_OK)
        return ~0u;
    return value;
}

unsigned FreeXlReader::sheetCount() const
{
    return info(FREEXL_BIFF_SHEET_COUNT);
}

QString FreeXlReader::sheetName(unsigned short index) const
{
    const char *name = nullptr;
    if (freexl_get_worksheet_name(m_handle, index, &name) != FREEXL_OK || !name)
        return QString();
    return QString::fromUtf8(name);
}

bool FreeXlReader::selectSheet(unsigned short index)
{
    return freexl_select_active_worksheet(m_handle, index) == FREEXL_OK;
}

unsigned FreeXlReader::rows() const
{
    unsigned rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(m_handle, &rows, &columns);
    return rows;
}

unsigned short FreeXlReader::columns() const
{
    unsigned rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(m_handle, &rows, &columns);
    return columns;
}

FreeXlReader::Cell FreeXlReader::cell(unsigned row, unsigned short column) const
{
    FreeXL_CellValue raw;
    Cell result;
    if (freexl_get_cell_value(m_handle, row, column, &raw) != FREEXL_OK) {
        result.type = -1;
        return result;
    }
    result.type = raw.type;
    switch (raw.type) {
    case FREEXL_CELL_INT:
        result.value = double(raw.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        result.value = raw.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        result.value = QString::fromUtf8(raw.value.text_value);
        break;
    case FREEXL_CELL_DATE:
        result.value = QDate::fromString(QString::fromLatin1(raw.value.text_value), u"yyyy-MM-dd");
        break;
    case FREEXL_CELL_DATETIME:
        result.value = QDateTime::fromString(QString::fromLatin1(raw.value.text_value),
                                             u"yyyy-MM-dd HH:mm:ss");
        break;
    case FREEXL_CELL_TIME:
        result.value = QTime::fromString(QString::fromLatin1(raw.value.text_value), u"HH:mm:ss");
        break;
    default:
        break;
    }
    return result;
}

QString FreeXlReader::sharedString(unsigned short index) const
{
    const char *text = nullptr;
    if (freexl_get_SST_string(m_handle, index, &text) != FREEXL_OK || !text)
        return QString();
    return QString::fromUtf8(text);
}
