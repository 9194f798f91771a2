#pragma once

#include <QString>

namespace Messages {
// Both folder pickers that fill a notification folder column refuse a longer path.
inline const QString kKlasorYoluUzun =
    QStringLiteral("Seçilen klasörün yolu en çok %1 karakter olabilir. Daha kısa yollu bir "
                   "klasör seçiniz.");
} // namespace Messages
