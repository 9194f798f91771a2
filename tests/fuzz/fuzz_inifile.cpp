#include "fuzztarget.h"
#include "inifile.h"

#include <QFile>
#include <QTemporaryDir>

// Any bytes as a settings file: reading never fails, and a value written into it is read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("Db_Ayar.ini");
    const QByteArray bytes = fuzzBytes(data, size);
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        f.write(bytes);
    }
    IniFile ini(path);
    ini.value("Ayarlar", "DbYolu");
    ini.value(QString::fromUtf8(bytes.left(8)), QString::fromUtf8(bytes.mid(8, 8)));
    // A plain value: what a clerk could set through the program.
    QString v = QString::fromUtf8(bytes.left(40));
    v.remove(u'\r').remove(u'\n');
    v = v.trimmed();
    ini.setValue("Fuzz Bölümü", "Anahtar", v);
    FUZZ_CHECK(ini.save(), "save");
    IniFile again(path);
    FUZZ_CHECK(again.value("fuzz bölümü", "ANAHTAR") == v, "value read back");
    return 0;
}

QList<QByteArray> fuzzSeeds()
{
    return {"[Ayarlar]\r\nDbYolu=C:\\Ardemo\\Db\r\n",
            "[Giris]\nKullanici=resepsiyon\nSifre=abc\n[Fuzz Bölümü]\nAnahtar = eski\n",
            "; yorum\n[a]\n=\n[b\nc=d=e\n"};
}
