#include "notificationcommands.h"

#include "egmdogrulayici.h"
#include "md5.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

int md5OzetCommand(QIODevice &in, QTextStream &out, QTextStream &err)
{
    // Stateless: a sequence cut off at the end counts as invalid too. Without ConvertInitialBom
    // a leading byte order mark is dropped, as every UTF-8 reader does.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString metin = utf8(in.readAll());
    if (utf8.hasError()) {
        err << u"Girdi geçerli UTF-8 değil; özet hesaplanmadı."_s << '\n';
        err.flush();
        return 2;
    }
    out << MD5Ozet(metin) << '\n';
    out.flush();
    return 0;
}

int verifyCommand(const QString &path, QTextStream &out, QTextStream &err)
{
    const EgmDogrulama sonuc = EgmDogrulayici::verifyFile(path);
    if (!sonuc.ok) {
        err << sonuc.error << '\n';
        err.flush();
        return 1;
    }
    out << u"geçerli"_s << '\n';
    out.flush();
    return 0;
}
