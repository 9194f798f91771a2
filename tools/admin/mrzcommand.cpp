// ardemo-admin mrz: an identity document's machine-readable zone from standard input or from
// pictures, as JSON.

#include "commands.h"
#include "mrz.h"
#include "mrzocr.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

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

// Keys in the order a reader of the document meets them.
QList<std::pair<const char *, QJsonValue>> fields(const Mrz::Zone &z)
{
    return {
        {"format", z.formatName()},
        {"document_code", z.documentCode},
        {"issuing_state", z.issuingState},
        {"surname", z.surname},
        {"given_names", z.givenNames},
        {"document_number", z.documentNumber},
        {"nationality", z.nationality},
        {"birth_date", date(z.birthDate)},
        {"expiry_date", date(z.expiryDate)},
        {"sex", z.sex},
        {"personal_number", z.personalNumber},
        {"valid", z.valid()},
        {"failed_checks", QJsonArray::fromStringList(z.failedChecks)},
    };
}

// One line per picture, so a folder of scans can be piped through line by line.
void line(QTextStream &out, const QList<std::pair<const char *, QJsonValue>> &fields)
{
    out << "{";
    for (qsizetype i = 0; i < fields.size(); ++i)
        out << (i ? ", " : "") << "\"" << fields[i].first << "\": " << json(fields[i].second);
    out << "}\n";
}

int images(const QStringList &files, QTextStream &out)
{
    int worst = 0;
    const QDate today = QDate::currentDate();
    for (const QString &file : files) {
        const MrzOcr::Sonuc s = MrzOcr::dosyadanOku(file, today);
        QString error = s.hata;
        std::optional<Mrz::Zone> z;
        if (!s.lines.isEmpty())
            z = Mrz::parse(s.lines.join(u'\n'), today, &error);
        if (!z) {
            line(out, {{"file", file}, {"error", error}, {"lines", QJsonArray()}});
            worst = 2;
            continue;
        }
        QJsonArray suspect;
        for (const auto &[row, column] : s.supheli)
            suspect.append(QJsonArray{row, column});
        QList<std::pair<const char *, QJsonValue>> f = fields(*z);
        f.prepend({"file", file});
        f.append({"lines", QJsonArray::fromStringList(s.lines)});
        f.append({"suspect", suspect});
        line(out, f);
        if (!z->valid() || !suspect.isEmpty())
            worst = std::max(worst, 1);
    }
    return worst;
}

} // namespace

int mrzCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        if (args.first() != QLatin1String("--image") || args.size() < 2) {
            err << "Kullanım: ardemo-admin mrz [--image DOSYA...]\n";
            return 2;
        }
        return images(args.mid(1), out);
    }
    QString error;
    const std::optional<Mrz::Zone> z = Mrz::parse(in.readAll(), QDate::currentDate(), &error);
    if (!z) {
        err << error << "\n";
        return 2;
    }
    const QList<std::pair<const char *, QJsonValue>> f = fields(*z);
    out << "{\n";
    for (qsizetype i = 0; i < f.size(); ++i) {
        out << "  \"" << f[i].first << "\": " << json(f[i].second)
            << (i + 1 < f.size() ? ",\n" : "\n");
    }
    out << "}\n";
    return z->valid() ? 0 : 1;
}
