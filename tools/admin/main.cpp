// ardemo-admin: set-up, automation and checks from the command line.

#include "commands.h"
#include "lockfolder.h"
#include "notificationcommands.h"
#include "tckimlikno.h"
#include "termination.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int reportMain(int argc, char **argv); // builds its own application: report text needs fonts

namespace {

void usage(QTextStream &out)
{
    out << "Kullanım: ardemo-admin KOMUT [SEÇENEKLER]\n\n"
           "Komutlar:\n"
           "  init KLASÖR --facility KOD --user AD --password ŞİFRE [--write-settings]\n"
           "      İlk açılış için veri tabanı klasörünü oluşturur (FIRMA.FDB, Bos_Data/DATA.FDB,\n"
           "      tesisin veri tabanı). --write-settings, programın yanındaki\n"
           "      Ayarlar/Db_Ayar.ini dosyasını bu klasörü gösterecek biçimde yazar.\n"
           "  settings KLASÖR [--user AD] [--password-stdin]\n"
           "      Programın yanındaki Ayarlar/Db_Ayar.ini dosyasını KLASÖR'ü (ya da\n"
           "      sunucu:/yol biçiminde bir sunucudaki klasörü) gösterecek biçimde yazar.\n"
           "      --password-stdin, veri tabanı şifresini standart girdiden okur (bir\n"
           "      terminalde sorar); şifre tutan dosyayı yalnızca sahibi okuyabilir.\n"
           "  seed KLASÖR --facility KOD --guests N [--departed M]\n"
           "      Tesisin veri tabanına N örnek konuk ekler; M tanesi ayrılmış olur.\n"
           "  backup KLASÖR --to YEDEK_KLASÖRÜ [--keep N]\n"
           "      Veri tabanlarının denetlenmiş bir yedek setini YEDEK_KLASÖRÜ'nde oluşturur;\n"
           "      son satırda setin klasörünü yazar. --keep N, en yeni N seti bırakır.\n"
           "  restore YEDEK_SETİ KLASÖR [--replace]\n"
           "      Yedek setini KLASÖR'e geri yükler. Klasörde veri tabanı varsa --replace\n"
           "      olmadan reddeder (çıkış 3); --replace ile eskileri kenara alır.\n"
           "  tckn METİN\n"
           "      T.C. Kimlik No denetimi: \"geçerli\" (çıkış 0) ya da \"geçersiz\" (çıkış 1).\n"
           "  mrz [--image DOSYA...]\n"
           "      Standart girdideki kimlik belgesi makine okunur alanını JSON olarak yazar:\n"
           "      çıkış 0 doğru, 1 bir denetim hanesi yanlış, 2 girdi makine okunur alan değil.\n"
           "      --image, alanı resimlerden okur; her resim için bir satır JSON yazar\n"
           "      (\"suspect\": şüpheli hücreler). Çıkış 0 hepsi doğru ve kesin, 1 biri yanlış\n"
           "      ya da şüpheli, 2 biri açılamadı ya da alan bulunamadı.\n"
           "  md5ozet\n"
           "      Standart girdideki UTF-8 metnin bildirim özetini yazar (baştaki BOM metne\n"
           "      katılmaz; geçersiz UTF-8 reddedilir, çıkış 2).\n"
           "  notify --facility KOD --date YYYY-MM-DD [--folder KLASÖR] [--now \"YYYY-MM-DD "
           "HH:MM:SS\"]\n"
           "         [--db VERİ_TABANI_KLASÖRÜ]\n"
           "      Sihirbazın yaptığı gibi kişileri seçer, bildirim dosyasını yazar ve yolunu "
           "verir.\n"
           "  verify DOSYA\n"
           "      Bildirim dosyasının düzenini ve özetini denetler.\n"
           "  report --template DOSYA --source current|departed|temp --facility KOD\n"
           "         --out DOSYA.(pdf|html|rtf|xls|xml|csv|txt|bmp|jpg|tif) [--db "
           "VERİ_TABANI_KLASÖRÜ]\n"
           "      Şablonu pencerelerin bağladığı kişilerle hazırlar; çıktının biçimini dosyanın\n"
           "      uzantısı belirler.\n"
           "  --help\n"
           "      Bu yardımı gösterir.\n";
}

} // namespace

static int runCommand(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "report") == 0)
        return reportMain(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h") || args.first() == QLatin1String("help")) {
        usage(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("init"))
        return initCommand(args, out, err);
    if (command == QLatin1String("settings"))
        return settingsCommand(args, out, err);
    if (command == QLatin1String("seed"))
        return seedCommand(args, out, err);
    if (command == QLatin1String("backup"))
        return backupCommand(args, out, err);
    if (command == QLatin1String("restore"))
        return restoreCommand(args, out, err);
    if (command == QLatin1String("tckn")) {
        if (args.size() != 1) {
            err << "Kullanım: ardemo-admin tckn METİN\n";
            return 2;
        }
        return tcknCommand(args.first(), out);
    }
    if (command == QLatin1String("mrz")) {
        QTextStream in(stdin);
        in.setEncoding(QStringConverter::Utf8);
        return mrzCommand(args, in, out, err);
    }
    if (command == QLatin1String("md5ozet")) {
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        return md5OzetCommand(in, out, err);
    }
    if (command == QLatin1String("notify"))
        return notifyCommand(args, out, err);
    if (command == QLatin1String("verify")) {
        if (args.size() != 1) {
            err << "Kullanım: ardemo-admin verify DOSYA\n";
            return 2;
        }
        return verifyCommand(args.first(), out, err);
    }
    err << "Bilinmeyen komut: " << command << "\n\n";
    usage(err);
    return 2;
}

int main(int argc, char **argv)
{
    // SIGTERM or SIGINT: the database work under way fails at once, the command unwinds
    // (removing what it had begun to write) and the tool ends non-zero.
    fb::LockFolder::useOwn();
    Termination::install();
    Termination::setOnRequest(Termination::shutDownDatabases);
    const int result = runCommand(argc, argv);
    if (const int signal = Termination::requested()) {
        Termination::awaitAction();
        QTextStream(stderr) << "Sinyalle durduruldu; yarım kalan dosyalar silindi.\n";
        // The library's exit handlers shut its connections down once more and can wait forever
        // on a shutdown still under way; what had to be undone is undone by now.
        std::fflush(nullptr);
        ::_exit(Termination::exitCode(signal));
    }
    return result;
}
