#include "notificationcommands.h"

#include "egmdogrulayici.h"
#include "md5.h"

#include <QFile>
#include <QStringConverter>

using namespace Qt::StringLiterals;

int md5OzetCommand(QTextStream &in, QTextStream &out)
{
    in.setEncoding(QStringConverter::Utf8);
    out << MD5Ozet(in.readAll()) << '\n';
    out.flush();
    return 0;
}

int verifyCommand(const QString &path, QTextStream &out, QTextStream &err)
{
    QFile dosya(path);
    if (!dosya.open(QIODevice::ReadOnly)) {
        err << u"%1 açılamadı: %2"_s.arg(path, dosya.errorString()) << '\n';
        err.flush();
        return 1;
    }
    const EgmDogrulama sonuc = EgmDogrulayici::verify(dosya.readAll());
    if (!sonuc.ok) {
        err << sonuc.error << '\n';
        err.flush();
        return 1;
    }
    out << u"geçerli"_s << '\n';
    out.flush();
    return 0;
}
