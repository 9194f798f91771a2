#include "DelphiColor.h"

QColor DelphiColor::toQColor(qint64 value)
{
    if (value == none)
        return {};
    if (value < 0 || (value & 0xFF000000) == 0xFF000000) {
        // System colours: the few that templates use, by their index
        switch (value & 0xFF) {
        case 5:  // clWindow
        case 14: // clHighlightText
            return QColor(Qt::white);
        case 15: // clBtnFace
            return QColor(0xF0, 0xF0, 0xF0);
        case 16: // clBtnShadow
        case 17: // clGrayText
            return QColor(0x80, 0x80, 0x80);
        default:
            return QColor(Qt::black);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 DelphiColor::fromQColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return none;
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
