// ardemo-admin mrz: an identity document's machine-readable zone from standard input, as JSON.

#include "commands.h"
#include "mrz.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// One JSON value as text, escaped as JSON wants it.
QString json(const QJsonValue &v)
{
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

QJsonValue date(const QDate &d)
{
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

} // namespace

int mrzCommand(QTextStream &in, QTextStream &out, QTextStream &err)
{
    QString error;
    const std::optional<Mrz::Zone> z = Mrz::parse(in.readAll(), QDate::currentDate(), &error);
    if (!z) {
        err << error << "\n";
        return 2;
    }
    // Keys in the order a reader of the document meets them.
    const QList<std::pair<const char *, QJsonValue>> fields = {
        {"format", z->formatName()},
        {"document_code", z->documentCode},
        {"issuing_state", z->issuingState},
        {"surname", z->surname},
        {"given_names", z->givenNames},
        {"document_number", z->documentNumber},
        {"nationality", z->nationality},
        {"birth_date", date(z->birthDate)},
        {"expiry_date", date(z->expiryDate)},
        {"sex", z->sex},
        {"personal_number", z->personalNumber},
        {"valid", z->valid()},
        {"failed_checks", QJsonArray::fromStringList(z->failedChecks)},
    };
    out << "{\n";
    for (qsizetype i = 0; i < fields.size(); ++i) {
        out << "  \"" << fields[i].first << "\": " << json(fields[i].second)
            << (i + 1 < fields.size() ? ",\n" : "\n");
    }
    out << "}\n";
    return z->valid() ? 0 : 1;
}
