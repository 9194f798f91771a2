#pragma once

#include <QString>
#include <QUrl>

// The maker's and the product's contact data, shown by the login and the about window and used
// wherever the program opens the maker's pages or a new e-mail to the maker.
namespace Contact {

inline const QString kMakerName = QStringLiteral("KAVRO YAZILIM");
inline const QString kEmail = QStringLiteral("destek@kavroyazilim.com.tr");
inline const QString kMakerWeb = QStringLiteral("www.kavroyazilim.com.tr");
inline const QString kProductWeb = QStringLiteral("www.ardemo.com.tr");
inline const QString kGsm = QStringLiteral("0 (532) 555 40 20");
inline const QString kTelephone = QStringLiteral("0 (212) 555 40 20");

inline QUrl makerWebUrl()
{
    return QUrl(QStringLiteral("https://") + kMakerWeb);
}

inline QUrl productWebUrl()
{
    return QUrl(QStringLiteral("https://") + kProductWeb);
}

// A new e-mail to the maker with the given subject and an empty body.
QUrl mailUrl(const QString &subject);

} // namespace Contact
