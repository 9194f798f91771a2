#include "contact.h"

#include <QUrlQuery>

namespace Contact {

QUrl mailUrl(const QString &subject)
{
    QUrl url(QStringLiteral("mailto:") + kEmail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

} // namespace Contact
