/*
 * Tests the report export layer by preparing guest lists and exporting them to every supported
 * file kind. The lists come from a small in-memory template and from a template file loaded with
 * test data. Each result is read back with an outside reader (pdftotext, FreeXL, an XML stream
 * reader, the image reader, unrtf, or XlsReadBack) to check that names with Turkish letters,
 * column layout, frames, pictures and page breaks survive. initTestCase must run first because it
 * fills m_template and m_report, which most tests reuse. Mail tests talk to SmtpReceiver, a
 * loopback SMTP server on its own thread. The printer tests swap the printing program for a shell
 * script and set it back to lp at their end.
 */
#include "Cp1254.h"
#include "DotMatrixPrinter.h"
#include "ExportUi.h"
#include "MailExport.h"
#include "MemoryDataSource.h"
#include "PictureDecoder.h"
#include "ReportDataSources.h"
#include "ReportExport.h"
#include "ReportPreparer.h"
#include "TemplateFile.h"
#include "TemplateReader.h"
#include "TsvDataLoader.h"
#include "xlsreadback.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <freexl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using ReportExport::Format;

namespace {

// A one-session SMTP receiver on 127.0.0.1: answers a plain client, keeps the message and
// stops by itself; every read gives up after a few seconds.
class SmtpReceiver
{
public:
    // Binds to port 0 so the system picks a free loopback port, then reads the chosen port back
    // with getsockname. It listens with a backlog of one and only then starts serve() on the
    // thread, so port() is already valid when construction returns.
    SmtpReceiver()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        // With port 0 the bound port is unknown until asked for; m_port holds it in host byte
        // order.
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        listen(m_listener, 1);
        m_thread = std::thread([this] { serve(); });
    }
    // Joins the serving thread unless finish() already did, so the thread, whose lambda captures
    // this, never outlives the object. The listener is closed only after the join, so serve()
    // never waits in accept on a closed descriptor.
    ~SmtpReceiver()
    {
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    int port() const { return m_port; }
    // Blocks until serve() returns, then gives the last completed DATA body. serve() returns after
    // QUIT, after the client closes, or after a five-second read or accept timeout. The body is
    // empty when no terminator ever arrived. Call it at most once: after the first join the thread
    // is no longer joinable. m_message is read only after the join, so the serving thread has
    // stopped writing it.
    QByteArray finish()
    {
        m_thread.join();
        return m_message;
    }
    // Every command line received outside DATA, without its CRLF, in arrival order. The tests read
    // it only after finish() has joined the thread.
    QByteArrayList commands() const { return m_commands; }

private:
    // Runs one session: accept a single client, greet it, then parse its bytes. The bytes are
    // parsed either as CRLF-ended commands or as a message body ended by the CRLF.CRLF terminator,
    // and each is answered with a fixed reply.
    void serve()
    {
        timeval timeout{5, 0};
        // Setting the timeout on the listener as well lets accept give up on Linux when no client
        // ever connects, so the thread still ends and the destructor's join returns.
        setsockopt(m_listener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const int c = accept(m_listener, nullptr, nullptr);
        if (c < 0)
            return;
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // Replies are written without checking how much was sent; the (void)! form discards the
        // result without a compiler warning.
        auto say = [c](const char *line) { (void)!write(c, line, strlen(line)); };
        say("220 deneme ESMTP\r\n");
        QByteArray buffer;
        bool inData = false;
        char chunk[4096];
        for (;;) {
            // A read may hold part of a line or several lines, so bytes pile up in buffer and only
            // complete lines are taken out.
            const ssize_t n = read(c, chunk, sizeof chunk);
            if (n <= 0)
                break;
            buffer.append(chunk, n);
            // In data mode nothing is parsed until the terminator has arrived. Example: buffer
            // "Hi\r\n.\r\nQUIT\r\n" gives end 2, keeps "Hi\r\n" (the body with its last CRLF),
            // drops the five terminator bytes and leaves "QUIT\r\n" for the command loop below in
            // the same pass.
            if (inData) {
                const qsizetype end = buffer.indexOf("\r\n.\r\n");
                if (end < 0)
                    continue;
                m_message = buffer.left(end + 2);
                buffer.remove(0, end + 5);
                inData = false;
                say("250 kabul\r\n");
            }
            qsizetype eol;
            // The loop stops as soon as DATA switches to data mode, so lines after it are left in
            // buffer for the body search instead of being answered as commands.
            while (!inData && (eol = buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = buffer.left(eol);
                buffer.remove(0, eol + 2);
                m_commands << line;
                // Only the first four characters decide the reply, so "MAIL FROM:<...>" and "RCPT
                // TO:<...>" get the generic 250. EHLO is answered with a single 250 line that
                // advertises no extensions, which is why the receiver offers neither encryption
                // nor login in passwordNeverTravelsInTheClear.
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "EHLO" || verb == "HELO")
                    say("250 deneme\r\n");
                else if (verb == "DATA") {
                    say("354 devam\r\n");
                    inData = true;
                } else if (verb == "QUIT") {
                    // QUIT closes the connection and returns here, so the close after the loop is
                    // not reached a second time.
                    say("221 hoşça kal\r\n");
                    close(c);
                    return;
                } else
                    say("250 tamam\r\n");
            }
        }
        // Reached when a read fails, times out, or the client closes without QUIT.
        close(c);
    }

    // Only serve() accepts on this descriptor; the destructor closes it after the thread has
    // ended.
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    // Written only by the serving thread and read only after it has been joined.
    QByteArray m_message;
    QByteArrayList m_commands;
};

// Opens the XLS with FreeXL and walks every cell of the first worksheet, row by row. Text, integer
// and double values are joined with '|'; empty cells and other kinds add nothing, so a check like
// "A|B" also passes when blank cells lie between A and B. Doubles use QString::number's default
// six significant digits: 100.0 gives "100". *ok is false and the result empty when the file
// cannot be opened.
QString readCells(const QString &path, bool *ok)
{
    const void *handle = nullptr;
    *ok = freexl_open(path.toUtf8().constData(), &handle) == FREEXL_OK;
    if (!*ok)
        return {};
    QStringList out;
    unsigned int rows = 0;
    unsigned short cols = 0;
    // The worksheet is selected first because the dimensions asked for next are those of the
    // selected sheet.
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &cols);
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                out << QString::fromUtf8(v.value.text_value);
            else if (v.type == FREEXL_CELL_INT)
                out << QString::number(v.value.int_value);
            else if (v.type == FREEXL_CELL_DOUBLE)
                out << QString::number(v.value.double_value);
        }
    }
    freexl_close(handle);
    return out.join(u'|');
}

// The kind of the first cell of the first sheet whose text matches, or -1
int firstCellTypeMatching(const QString &path, const QRegularExpression &pattern)
{
    // Scans row-major, so the match returned is the topmost one, leftmost within its row. The
    // result is a FreeXL cell-type constant that callers compare with FREEXL_CELL_*.
    const void *handle = nullptr;
    if (freexl_open(path.toUtf8().constData(), &handle) != FREEXL_OK)
        return -1;
    unsigned int rows = 0;
    unsigned short cols = 0;
    freexl_select_active_worksheet(handle, 0);
    freexl_worksheet_dimensions(handle, &rows, &cols);
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            // Doubles are written with no decimals and no exponent. A whole number stored as a
            // double, such as 12345678901.0, becomes "12345678901" and can match a digits-only
            // pattern; default formatting would give "1.23457e+10".
            if (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT)
                text = QString::fromUtf8(v.value.text_value);
            else if (v.type == FREEXL_CELL_INT)
                text = QString::number(v.value.int_value);
            else if (v.type == FREEXL_CELL_DOUBLE)
                text = QString::number(v.value.double_value, 'f', 0);
            if (pattern.match(text).hasMatch()) {
                freexl_close(handle);
                return v.type;
            }
        }
    }
    freexl_close(handle);
    return -1;
}

QString decodeRtf(const QByteArray &rtf)
{
    QString out;
    // A Unicode letter with its fallback: '?' or the code page's byte
    static const QRegularExpression u(QStringLiteral("\\\\u(-?\\d+)(\\?|\\\\'[0-9a-f]{2})"));
    // Latin-1 maps each byte to exactly one character, so match offsets in s line up with the RTF
    // bytes.
    QString s = QString::fromLatin1(rtf);
    qsizetype last = 0;
    auto it = u.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        out += QChar(ushort(m.captured(1).toShort()));
        last = m.capturedEnd();
    }
    return out + s.mid(last);
}

} // namespace

// Every export kind writes a file that a real reader accepts, with the guests in it
class TestReportExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase; m_report's page count is the reference for the per-page checks
    // in several tests.
    ReportTemplate m_template;
    PreparedReport m_report;

    // ARDEMO_SCREENSHOT_DIR keeps the files for looking at them
    QString keptPath(const QString &name) const
    {
        // When the variable is set, files go to that folder and outlive the temporary directory.
        // Paths built directly with m_dir.filePath are never kept.
        const QString keep = qEnvironmentVariable("ARDEMO_SCREENSHOT_DIR");
        return keep.isEmpty() ? m_dir.filePath(name) : QDir(keep).filePath(name);
    }

    // The file an export of `report` writes, by the kind its name gives; empty on failure
    QByteArray exportedBytes(const PreparedReport &report, const QString &name) const
    {
        // The kind comes from the name's extension and the optional is dereferenced unchecked, so
        // every name passed must have a recognised extension. A failed export is only logged.
        // Whatever file then stands at the path is read, and a missing file gives empty bytes,
        // which callers check.
        const QString path = keptPath(name);
        QString error;
        if (!ReportExport::exportReport(report, path, *ReportExport::formatForPath(path), &error))
            qWarning() << error;
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static MailExport::Settings toReceiver(const SmtpReceiver &receiver)
    {
        // Plain, unauthenticated delivery to the local receiver. The client timeout of 20 seconds
        // is longer than the receiver's five-second read limit, so the receiver gives up first.
        MailExport::Settings s;
        s.server = u"127.0.0.1"_s;
        s.port = receiver.port();
        s.timeoutSeconds = 20;
        s.sender = u"resepsiyon@otel.example"_s;
        s.recipient = u"muhasebe@otel.example"_s;
        return s;
    }

    // The notification's guest list with the guests of the test data
    static PreparedReport egmList()
    {
        // Files are found under ARDEMO_SOURCE_DIR. A failure is returned as a report that carries
        // only its error, so the callers' report.ok() check prints the reason.
        const QString root = qEnvironmentVariable("ARDEMO_SOURCE_DIR");
        ReportTemplate t;
        PreparedReport failed;
        if (TemplateFile::load(root + u"/resources/Rapor/Egm.fr3"_s, t).status !=
            TemplateFile::LoadStatus::Loaded) {
            failed.error = u"Egm.fr3 açılamadı"_s;
            return failed;
        }
        ReportDataSources sources;
        TsvDataLoader loader;
        if (!loader.load(root + u"/tests/reports/data/guests_egm.tsv"_s, sources, &failed.error))
            return failed;
        ReportPreparer preparer(sources);
        // The loader's time is handed over before prepare(), so the report is prepared with the
        // time the loaded data gives.
        preparer.setNow(loader.now());
        return preparer.prepare(t);
    }

private slots:
    // Builds one Fr_Rapor source with ADI, SOYADI and ODANO. First names cycle through four
    // values, only row 0 gets the surname ÇAĞLAYAN, and room numbers are 100 + row. Row 0 is
    // therefore ŞÜKRÜ ÇAĞLAYAN 100, and with 70 rows the last room is 169, which the RTF read-back
    // looks for.
    static ReportDataSources guestSources(int rows)
    {
        ReportDataSources sources;
        auto guests = std::make_shared<MemoryDataSource>(
            u"Fr_Rapor"_s, QStringList{u"ADI"_s, u"SOYADI"_s, u"ODANO"_s});
        const QStringList names{u"ŞÜKRÜ"_s, u"İLKNUR"_s, u"ÇAĞRI"_s, u"JOHN"_s};
        for (int i = 0; i < rows; ++i)
            guests->addRow({names[i % 4], i == 0 ? u"ÇAĞLAYAN"_s : u"IŞIK"_s, 100 + i});
        sources.add(guests);
        return sources;
    }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Seventy guests must fill at least two pages. The page-break, per-page image and
        // page-separator checks compare against pages.size() and mean little with a single page.
        ReportDataSources sources = guestSources(70);
        // A small solid-colour logo, PNG-encoded and hex-written into Picture.PropData, gives
        // every picture-carrying export one picture to carry; the RTF check looks for \pngblip.
        QImage logo(30, 20, QImage::Format_RGB32);
        logo.fill(QColor(0x20, 0x60, 0xA0));
        const QString xml = uR"(<TfrxReport><TfrxReportPage Name="P">
<TfrxPageHeader Name="H" Top="0" Height="30" Width="700">
<TfrxMemoView Name="T" Left="0" Top="0" Width="300" Height="20" Font.Style="1" Text="Misafir Listesi"/>
<TfrxPictureView Name="L" Left="400" Top="0" Width="30" Height="20" Picture.PropData="%1"/>
</TfrxPageHeader>
<TfrxMasterData Name="M" Top="40" Height="20" Width="700" DataSet="Fr_Rapor" DataSetName="Fr_Rapor">
<TfrxMemoView Name="A" Left="0" Top="0" Width="150" Height="18" Text="[Fr_Rapor.&quot;ADI&quot;]"/>
<TfrxMemoView Name="S" Left="160" Top="0" Width="150" Height="18" Text="[Fr_Rapor.&quot;SOYADI&quot;]"/>
<TfrxMemoView Name="O" Left="320" Top="0" Width="60" Height="18" HAlign="haRight" Text="[Fr_Rapor.&quot;ODANO&quot;]"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)"_s.arg(
            QString::fromLatin1(PictureDecoder::encodePng(logo).toHex()));
        // Nothing is passed for the reader's third argument.
        QVERIFY(TemplateReader().read(xml.toUtf8(), m_template, nullptr));
        m_report = ReportPreparer(sources).prepare(m_template);
        QVERIFY(m_report.pages.size() >= 2);
    }

    void formatFromExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        // Upper-case ".PDF" checks that the extension match ignores case.
        QTest::newRow("pdf") << u"a.PDF"_s << int(Format::Pdf);
        QTest::newRow("html") << u"a.html"_s << int(Format::Html);
        QTest::newRow("rtf") << u"a.rtf"_s << int(Format::Rtf);
        QTest::newRow("xls") << u"a.xls"_s << int(Format::Xls);
        QTest::newRow("xml") << u"a.xml"_s << int(Format::XmlSpreadsheet);
        QTest::newRow("csv") << u"a.csv"_s << int(Format::Csv);
        QTest::newRow("txt") << u"a.txt"_s << int(Format::Text);
        QTest::newRow("bmp") << u"a.bmp"_s << int(Format::Bmp);
        QTest::newRow("jpg") << u"a.jpg"_s << int(Format::Jpeg);
        QTest::newRow("tiff") << u"a.tiff"_s << int(Format::Tiff);
        // -1 stands for an empty optional: an extension with no export kind.
        QTest::newRow("unknown") << u"a.doc"_s << -1;
    }
    void formatFromExtension()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        const auto f = ReportExport::formatForPath(path);
        QCOMPARE(f ? int(*f) : -1, format);
    }

    void everyKindWritesAReadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << u"liste.pdf"_s;
        QTest::newRow("html") << u"liste.html"_s;
        QTest::newRow("rtf") << u"liste.rtf"_s;
        QTest::newRow("xls") << u"liste.xls"_s;
        QTest::newRow("xml") << u"liste.xml"_s;
        QTest::newRow("csv") << u"liste.csv"_s;
        QTest::newRow("txt") << u"liste.txt"_s;
        QTest::newRow("bmp") << u"liste.bmp"_s;
        QTest::newRow("jpg") << u"liste.jpg"_s;
        QTest::newRow("tiff") << u"liste.tiff"_s;
    }
    void everyKindWritesAReadableFile()
    {
        QFETCH(QString, name);
        // keptPath lets the files be kept for looking at when ARDEMO_SCREENSHOT_DIR is set.
        const QString path = keptPath(name);
        // An existing file is replaced without a question
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A known earlier content; bytes != "eski" later proves that the export really replaced
        // the file.
        old.write("eski");
        old.close();
        int calls = 0;
        QString error;
        const Format format = *ReportExport::formatForPath(path);
        // The progress callback returns true to go on. Counting its calls proves the export
        // reports progress at least once.
        QVERIFY2(ReportExport::exportReport(m_report, path, format, &error,
                                            [&](int, int) {
                                                ++calls;
                                                return true;
                                            }),
                 qPrintable(error));
        QVERIFY(calls >= 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes != "eski");

        switch (format) {
        case Format::Pdf: {
            QProcess p;
            // With "-" pdftotext writes the extracted text to standard output, which is read after
            // the process ends.
            p.start(u"pdftotext"_s, {path, u"-"_s});
            QVERIFY(p.waitForFinished());
            const QString text = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY(text.contains(u"ÇAĞLAYAN"_s));
            break;
        }
        case Format::Html:
        case Format::XmlSpreadsheet: {
            // Both kinds are parsed as XML, so the HTML export must be well-formed enough for
            // QXmlStreamReader; any parse error fails the test below.
            QXmlStreamReader xml(bytes);
            QString text;
            QStringList images;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                if (xml.isStartElement() && xml.name() == u"img"_s)
                    images << xml.attributes().value(u"src"_s).toString();
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QVERIFY(text.contains(u"ÇAĞLAYAN"_s));
            QVERIFY(text.contains(u"İLKNUR"_s));
            if (format == Format::Html) {
                // One image per prepared page. Its src is relative and is resolved against the
                // exported file's folder before the image is decoded.
                QCOMPARE(images.size(), int(m_report.pages.size()));
                QVERIFY(
                    !QImageReader(QFileInfo(path).dir().filePath(images.first())).read().isNull());
                // Texts stand at their places with their objects' widths, not cut to a column
                QVERIFY(bytes.contains("width:296.0px"));
                // The second page's block carries the id sayfa2.
                QVERIFY(bytes.contains("class=\"page\" id=\"sayfa2\""));
            } else {
                // The room number 100 must be typed as a number, not text.
                QVERIFY(bytes.contains("ss:Type=\"Number\">100<"));
            }
            break;
        }
        case Format::Rtf: {
            QVERIFY(bytes.startsWith("{\\rtf1"));
            // Escaped braces are taken out of both counts, so only structural braces must balance.
            // Example: "{\rtf1 a\{b}" has two '{' and one escaped, one '}' and none escaped,
            // giving 1 = 1.
            QCOMPARE(bytes.count('{') - bytes.count("\\{"), bytes.count('}') - bytes.count("\\}"));
            QVERIFY(decodeRtf(bytes).contains(u"ÇAĞLAYAN"_s));
            QVERIFY(bytes.contains("\\pngblip"));
            // Pages are separated, not ended, by \page followed by a newline, so there is one
            // fewer separator than pages.
            QCOMPARE(bytes.count("\\page\n"), m_report.pages.size() - 1);
            break;
        }
        case Format::Xls: {
            bool ok = false;
            const QString cells = readCells(path, &ok);
            QVERIFY(ok);
            // Name, surname and room number of row 0 sit in adjacent filled cells.
            QVERIFY(cells.contains(u"ŞÜKRÜ|ÇAĞLAYAN|100"_s));
            QVERIFY(cells.contains(u"Misafir Listesi"_s));
            break;
        }
        case Format::Csv: {
            // Code page 1254 bytes, ';' between fields, CRLF at line end, and no quoting.
            QVERIFY(bytes.contains(Cp1254::encode(u"ŞÜKRÜ;ÇAĞLAYAN;100\r\n"_s)));
            QVERIFY(bytes.contains(char(0xDE))); // Ş in code page 1254
            QVERIFY(!bytes.contains('"'));
            break;
        }
        case Format::Text: {
            const QString text = Cp1254::decode(bytes);
            // A line beginning right after '\n' and ending at '\r' holds the three fields
            // separated by runs of spaces, so the columns are padded to their places.
            QVERIFY2(text.contains(QRegularExpression(u"\\nŞÜKRÜ +ÇAĞLAYAN +100\\r"_s)),
                     qPrintable(text.left(300)));
            // By default the plain text has no empty CRLF lines and no form feeds between pages.
            QVERIFY(!text.contains(u"\r\n\r\n"_s));
            QVERIFY(!text.contains(u'\f'));
            break;
        }
        case Format::Bmp:
        case Format::Jpeg:
        case Format::Tiff: {
            // One image file per page. Each decodes, and its width in pixels equals the first
            // page's width in report units, rounded.
            const QStringList paths = ReportExport::picturePaths(path, int(m_report.pages.size()));
            for (const QString &p : paths) {
                QImageReader reader(p);
                const QImage image = reader.read();
                QVERIFY2(!image.isNull(), qPrintable(p + reader.errorString()));
                QCOMPARE(image.width(), qRound(m_report.pages[0].width));
            }
            break;
        }
        }
    }

    // Tags in a text object that allows them are drawn as formatting in every output; the
    // tags themselves are printed nowhere
    void taggedTextIsFormattedNotPrinted()
    {
        // One title text with AllowHTMLTags holds bold, italic, a line break, a red font tag and a
        // subscript. Each output is checked for the formatting and for the absence of the tags.
        const QString xml = uR"(<TfrxReport><TfrxReportPage Name="P">
<TfrxReportTitle Name="R" Top="0" Height="60" Width="700">
<TfrxMemoView Name="T" Left="0" Top="0" Width="400" Height="50" AllowHTMLTags="True" Font.Height="-20"
 Text="&lt;b&gt;KALIN&lt;/b&gt; ve &lt;i&gt;eğik&lt;/i&gt;&lt;br&gt;&lt;font color=&quot;#FF0000&quot;&gt;KIRMIZI&lt;/font&gt; H&lt;sub&gt;2&lt;/sub&gt;O"/>
</TfrxReportTitle></TfrxReportPage></TfrxReport>)"_s;
        ReportTemplate t;
        QVERIFY(TemplateReader().read(xml.toUtf8(), t, nullptr));
        ReportDataSources sources;
        const PreparedReport report = ReportPreparer(sources).prepare(t);
        QVERIFY2(report.ok(), qPrintable(report.error));
        auto exported = [&](const QString &name) { return exportedBytes(report, name); };

        QProcess p;
        exported(u"etiket.pdf"_s);
        // -enc UTF-8 keeps the Turkish letters intact in pdftotext's output.
        p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, keptPath(u"etiket.pdf"_s), u"-"_s});
        QVERIFY(p.waitForFinished());
        const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(pdf.contains(u"KALIN ve eğik"_s) && pdf.contains(u"KIRMIZI"_s), qPrintable(pdf));
        QVERIFY2(!pdf.contains(u'<') && !pdf.contains(u"font"_s), qPrintable(pdf));

        // Red letters on the picture: the colour tag was drawn
        exported(u"etiket.bmp"_s);
        const QImage image(keptPath(u"etiket.bmp"_s));
        QVERIFY(!image.isNull());
        int red = 0;
        // Counts strongly red pixels in the top-left area where the 400-wide text object lies.
        // More than 20 shows that the font colour was applied, not printed as a tag.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 400; ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY(red > 20);

        QXmlStreamReader html(exported(u"etiket.html"_s));
        QString boldText, text;
        int breaks = 0;
        while (!html.atEnd()) {
            html.readNext();
            if (html.isStartElement() && html.name() == u"br"_s)
                ++breaks;
            if (html.isStartElement() && html.name() == u"span"_s &&
                html.attributes().value(u"style"_s).contains(u"font-weight:bold"_s))
                boldText = html.readElementText();
            if (html.isCharacters())
                text += html.text();
        }
        QVERIFY2(!html.hasError(), qPrintable(html.errorString()));
        QCOMPARE(boldText, u"KALIN"_s);
        // Exactly one br: the single line-break tag, with no extra breaks added.
        QCOMPARE(breaks, 1);
        QVERIFY(text.contains(u"KIRMIZI"_s) && !text.contains(u'<'));

        const QByteArray rtf = exported(u"etiket.rtf"_s);
        // Bold as a group, subscript as a control word, and red as a colour-table entry.
        QVERIFY2(rtf.contains("{\\b KALIN}") && rtf.contains("\\sub 2}") &&
                     rtf.contains("\\red255\\green0\\blue0;"),
                 rtf.constData());
        QVERIFY(!decodeRtf(rtf).contains(u"<b>"_s));

        const QString csv = Cp1254::decode(exported(u"etiket.csv"_s));
        // The line break becomes a space in CSV and the tags vanish, giving one flat field.
        QVERIFY2(csv.contains(u"KALIN ve eğik KIRMIZI H2O"_s), qPrintable(csv));
        QVERIFY(!csv.contains(u'<'));
    }

    // A list exported from the notification's guest list: the columns of the page, one after
    // the other, with the titles over them merged and frames kept
    void exportsKeepTheListsColumns()
    {
        const PreparedReport report = egmList();
        QVERIFY2(report.ok(), qPrintable(report.error));
        QVERIFY(report.pages.size() >= 2);
        auto exported = [&](const QString &name) { return exportedBytes(report, name); };
        // The expected header row of the list, joined with ';' as the CSV writes it.
        const QString captions =
            u"Sıra;Oda No;Adı;Soyadı;Baba Adı;Doğum Tarihi;Uyruğu;T.C. Kimlik No;Kimlik Seri No;"
            "Geliş Tarihi"_s;

        const QString csv = Cp1254::decode(exported(u"egm.csv"_s));
        QVERIFY2(csv.contains(captions + u"\r\n"_s), qPrintable(csv.left(600)));
        // Ten separators in a row would mean a row of empty fields, for example spacer columns
        // between the captions; none may appear.
        QVERIFY(!csv.contains(u";;;;;;;;;;"_s));

        QVERIFY(!exported(u"egm.xls"_s).isEmpty());
        bool ok = false;
        const QString xlsCells = readCells(keptPath(u"egm.xls"_s), &ok);
        QVERIFY(ok);
        // readCells joins with '|', so the separators are swapped before searching.
        QVERIFY2(xlsCells.contains(QString(captions).replace(u';', u'|')), qPrintable(xlsCells));
        // Identity numbers keep every digit as text; room numbers are numbers
        const int idType =
            firstCellTypeMatching(keptPath(u"egm.xls"_s), QRegularExpression(u"^\\d{11}$"_s));
        QVERIFY(idType == FREEXL_CELL_TEXT || idType == FREEXL_CELL_SST_TEXT);
        const int roomType =
            firstCellTypeMatching(keptPath(u"egm.xls"_s), QRegularExpression(u"^\\d{3}$"_s));
        QVERIFY(roomType == FREEXL_CELL_INT || roomType == FREEXL_CELL_DOUBLE);

        // The spreadsheet XML read back: merged title, frames, fills, page breaks
        QXmlStreamReader xml(exported(u"egm.xml"_s));
        // Keyed by style id. Each Border adds its position and each Interior adds "+fill", in file
        // order, so a framed and filled caption style reads "LeftRightTopBottom+fill".
        QHash<QString, QString> borderedStyles;
        QString style, titleMerge, captionStyle;
        int breaks = 0;
        QStringList row, captionRow;
        while (!xml.atEnd()) {
            xml.readNext();
            const auto a = xml.attributes();
            if (xml.isStartElement() && xml.name() == u"Style"_s)
                style = a.value(u"ss:ID"_s).toString();
            if (xml.isStartElement() && xml.name() == u"Border"_s)
                borderedStyles[style] += a.value(u"ss:Position"_s).toString();
            if (xml.isStartElement() && xml.name() == u"Interior"_s)
                borderedStyles[style] += u"+fill"_s;
            if (xml.isStartElement() && xml.name() == u"RowBreak"_s)
                ++breaks;
            if (xml.isStartElement() && xml.name() == u"Row"_s)
                row.clear();
            if (xml.isStartElement() && xml.name() == u"Cell"_s) {
                // Collects each cell's ss:Index within the current row. When "Sıra" is read, row
                // holds only that cell, so {"1"} means the caption row starts with Sıra at an
                // explicit first column.
                row << a.value(u"ss:Index"_s).toString();
                if (captionStyle.isEmpty())
                    captionStyle = a.value(u"ss:StyleID"_s).toString();
                style = a.value(u"ss:StyleID"_s).toString();
                titleMerge = a.value(u"ss:MergeAcross"_s).toString();
            }
            if (xml.isStartElement() && xml.name() == u"Data"_s) {
                const QString text = xml.readElementText();
                if (text == u"Konaklayan Misafir Listesi"_s)
                    QVERIFY2(titleMerge.toInt() >= 3, qPrintable(titleMerge));
                if (text == u"Sıra"_s) {
                    captionRow = row;
                    QCOMPARE(borderedStyles.value(style), u"LeftRightTopBottom+fill"_s);
                }
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // One row break between consecutive pages.
        QCOMPARE(breaks, int(report.pages.size()) - 1);
        QCOMPARE(captionRow, QStringList{u"1"_s});

        // Text: the A4 list within the line width, each caption at its place
        const QString text = Cp1254::decode(exported(u"egm.txt"_s));
        int widest = 0;
        for (const QString &line : text.split(u"\r\n"_s))
            widest = qMax(widest, int(line.size()));
        // The default layout must use most of a 136-character line without exceeding it.
        QVERIFY2(widest <= 136 && widest > 120, qPrintable(QString::number(widest)));
        QVERIFY(text.contains(QRegularExpression(u"Kimlik No +Kimlik Seri No +Geliş Tarihi"_s)));
        // An 80-column, 72-line layout with form feeds and condensed printing, written straight to
        // bytes.
        ReportExport::TextLayout narrow;
        narrow.lineWidth = 80;
        narrow.linesPerPage = 72;
        narrow.formFeeds = true;
        narrow.condensed = true;
        const QByteArray printed = ReportExport::plainText(report, narrow);
        // The output begins with three control bytes and ends with one. mid(3, size - 4) strips
        // them before the pages are split at form feeds.
        QVERIFY(printed.startsWith("\x1b@\x0f") && printed.endsWith("\x12"));
        QCOMPARE(printed.count('\f'), report.pages.size() - 1);
        for (const QByteArray &page : printed.mid(3, printed.size() - 4).split('\f')) {
            const QList<QByteArray> lines = page.split('\n');
            // Each page ends in '\n' and is padded to whole pages. Example: a page of 72 lines
            // splits into 73 parts, the last one empty, and 73 - 1 is divisible by 72.
            QCOMPARE((lines.size() - 1) % 72, 0);
            for (const QByteArray &line : lines)
                QVERIFY2(line.size() <= 81, line.constData());
        }
    }

    void textsAtOnePlaceShareACell()
    {
        // Texts whose left edges lie within the tolerance are one column; two of them on one
        // row are one cell, in the order printed. Rows of later pages never meet earlier ones.
        PreparedReport report;
        // Two pages with the same four texts. The texts at x 40 and 41 on row 40 fall in one
        // column and merge into one cell. x 200 is a second column. Row 60 has only a first-column
        // text, so its second field is empty: "Alt1;".
        for (int page = 1; page <= 2; ++page) {
            // Width, height and an empty item list.
            PreparedPage p{793.7, 1122.5, {}};
            const auto text = [&p](double x, double y, const QString &t) {
                PagePrimitive item;
                item.rect = QRectF(x, y, 60, 16);
                item.text = t;
                p.items.append(item);
            };
            text(40, 40, u"Ad%1"_s.arg(page));
            text(41, 40, u"Soyad%1"_s.arg(page));
            text(200, 40, u"Oda%1"_s.arg(page));
            text(40, 60, u"Alt%1"_s.arg(page));
            report.pages.append(p);
        }
        // Page 2's rows follow page 1's; no row of page 2 is merged into page 1.
        QCOMPARE(Cp1254::decode(exportedBytes(report, u"hucre.csv"_s)),
                 u"Ad1 Soyad1;Oda1\r\nAlt1;\r\nAd2 Soyad2;Oda2\r\nAlt2;\r\n"_s);
    }

    // The Excel 97-2003 file read back by a second, independent reader (xlrd, with its
    // formatting): the title bold and merged over the list's columns, the captions framed
    // and filled, one printed page per prepared page, the page's column widths
    void xlsKeepsTheLookOfThePage()
    {
        // Skips instead of failing when the second reader cannot be run.
        if (!XlsReadBack::available())
            QSKIP("Debian's python3-xlrd is not installed (scripts/install-deps installs it)");
        const PreparedReport report = egmList();
        QVERIFY2(report.ok(), qPrintable(report.error));
        QVERIFY(!exportedBytes(report, u"egm-bicim.xls"_s).isEmpty());

        QString error;
        const QJsonObject read = XlsReadBack::read(keptPath(u"egm-bicim.xls"_s), &error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        // Each text where it first stands, with its row and column
        QJsonObject cells;
        const QJsonArray rows = read[u"cells"_s].toArray();
        for (int r = 0; r < rows.size(); ++r) {
            const QJsonArray row = rows[r].toArray();
            for (int c = 0; c < row.size(); ++c) {
                QJsonObject cell = row[c].toObject();
                const QString text = cell[u"value"_s].toString();
                if (text.isEmpty() || cells.contains(text))
                    continue;
                cell[u"row"_s] = r;
                cell[u"column"_s] = c;
                cells[text] = cell;
            }
        }

        const QJsonObject title = cells[u"Konaklayan Misafir Listesi"_s].toObject();
        QVERIFY(title[u"bold"_s].toBool());
        QCOMPARE(title[u"points"_s].toDouble(), 11.25);
        bool merged = false;
        for (const QJsonValue m : read[u"merged"_s].toArray()) {
            const QJsonArray a = m.toArray(); // rows first..last+1, columns first..last+1
            // A merge counts when it starts at the title's row and column and covers at least four
            // columns, since the end is exclusive.
            merged |= a[0].toInt() == title[u"row"_s].toInt() &&
                      a[2].toInt() == title[u"column"_s].toInt() &&
                      a[3].toInt() - a[2].toInt() >= 4;
        }
        QVERIFY2(merged, QJsonDocument(read[u"merged"_s].toArray()).toJson().constData());

        const QJsonObject caption = cells[u"Sıra"_s].toObject();
        // Frame on all four sides and a fill of 0xE8 in each colour channel, as read back by the
        // second reader.
        QCOMPARE(caption[u"frame"_s].toArray(), (QJsonArray{1, 1, 1, 1}));
        QCOMPARE(caption[u"fill"_s].toArray(), (QJsonArray{0xE8, 0xE8, 0xE8}));
        QVERIFY(caption[u"bold"_s].toBool());
        // Right and in the middle, as on the page
        QCOMPARE(caption[u"align"_s].toArray(), (QJsonArray{3, 1}));
        // The title has no frame on any side.
        QVERIFY(!title[u"frame"_s].toArray().contains(1));
        // The captions stand side by side: no spacer column between them
        QCOMPARE(cells[u"Oda No"_s].toObject()[u"column"_s].toInt(),
                 caption[u"column"_s].toInt() + 1);
        QCOMPARE(cells[u"Soyadı"_s].toObject()[u"column"_s].toInt(),
                 cells[u"Adı"_s].toObject()[u"column"_s].toInt() + 1);

        QCOMPARE(read[u"breaks"_s].toArray().size(), report.pages.size() - 1);
        // Column widths follow the page: the narrow "Sıra" column narrower than the names'
        const QJsonArray widths = read[u"widths"_s].toArray();
        QVERIFY(widths.size() > cells[u"Adı"_s].toObject()[u"column"_s].toInt());
        // The XLS column widths follow the page: the first caption's column is narrower than the
        // first-name column.
        QVERIFY(widths[caption[u"column"_s].toInt()].toInt() <
                widths[cells[u"Adı"_s].toObject()[u"column"_s].toInt()].toInt());
    }

    // The RTF file read back by a real RTF reader: every guest's name with its Turkish letters
    void rtfReadsBackWithTurkishLetters()
    {
        QProcess probe;
        // A probe run of the program; a failure to start means it is absent and the test is
        // skipped.
        probe.start(u"unrtf"_s, {u"--version"_s});
        if (!probe.waitForFinished() || probe.error() == QProcess::FailedToStart)
            QSKIP("Debian's unrtf is not installed (scripts/install-deps installs it)");
        QVERIFY(!exportedBytes(m_report, u"okunan.rtf"_s).isEmpty());
        // Its plain text output knows only ASCII; its HTML names every letter
        QProcess reader;
        // It writes the document's pictures into the folder it runs in
        reader.setWorkingDirectory(m_dir.path());
        reader.start(u"unrtf"_s, {u"--html"_s, keptPath(u"okunan.rtf"_s)});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        QTextDocument html;
        // QTextDocument turns the HTML output into plain text, so the letters can be compared as
        // characters.
        html.setHtml(QString::fromUtf8(reader.readAllStandardOutput()));
        const QString text = html.toPlainText();
        for (const QString &word :
             {u"Misafir Listesi"_s, u"ŞÜKRÜ"_s, u"ÇAĞLAYAN"_s, u"İLKNUR"_s, u"IŞIK"_s, u"169"_s})
            QVERIFY2(text.contains(word), qPrintable(word + u"\n"_s + text.left(800)));
    }

    // Three items on one page: plain Arial text, blue Courier New rich text, and plain text whose
    // markup asks for red. The font table must name the rich text's font, and the colour table
    // must hold both the rich text's colour and the tagged text's colour.
    void rtfTablesHoldEveryFontAndColour()
    {
        // The tables head the file, so whatever a page uses must be in them before any page is
        // written: a rich text's font and colour, and the colours of tagged text.
        PreparedReport report;
        PreparedPage page{793.7, 1122.5, {}};
        PagePrimitive plain;
        plain.rect = QRectF(40, 40, 200, 16);
        plain.text = u"Düz"_s;
        plain.font.family = u"Arial"_s;
        page.items.append(plain);
        PagePrimitive rich = plain;
        rich.kind = PagePrimitive::Kind::RichText;
        rich.rect.moveTop(60);
        rich.text = u"<p>Zengin</p>"_s;
        rich.font.family = u"Courier New"_s;
        rich.font.color = QColor(0, 0, 255);
        page.items.append(rich);
        PagePrimitive tagged = plain;
        tagged.rect.moveTop(80);
        tagged.text = u"Kırmızı"_s;
        tagged.markup = u"<font color=\"#ff0000\">Kırmızı</font>"_s;
        page.items.append(tagged);
        report.pages.append(page);

        const QByteArray rtf = exportedBytes(report, u"tablolar.rtf"_s);
        QVERIFY2(rtf.contains("{\\f1 Courier New;}"), rtf.constData());
        const QByteArray colours = rtf.mid(rtf.indexOf("{\\colortbl;"));
        // Splitting the table's text at ';' makes list positions equal RTF colour indices.
        // Example: "{\colortbl;\red0\green0\blue255;\red255\green0\blue0;" splits into
        // "{\colortbl", the blue entry and the red entry, so blue is index 1 and is used as \cf1.
        const QList<QByteArray> table = colours.left(colours.indexOf('}')).split(';');
        const auto indexOf = [&table](const QByteArray &entry) {
            return QByteArray::number(table.indexOf(entry));
        };
        QVERIFY2(table.contains("\\red0\\green0\\blue255"), colours.constData());
        QVERIFY2(table.contains("\\red255\\green0\\blue0"), colours.constData());
        QVERIFY(rtf.contains("\\f1\\fs"));
        QVERIFY(rtf.contains("\\cf" + indexOf("\\red0\\green0\\blue255") + " Zengin"));
        QVERIFY(rtf.contains("{\\cf" + indexOf("\\red255\\green0\\blue0") + " K"));
        // No font reference points at the index -1.
        QVERIFY(!rtf.contains("\\f-1"));
    }

    // Pages kept in a temporary file that is cut short under the report: every kind of export
    // says which page it lost and leaves the earlier file of the name as it was
    void pageLostFromTheStoreFailsTheExport_data() { everyKindWritesAReadableFile_data(); }
    void pageLostFromTheStoreFailsTheExport()
    {
        QFETCH(QString, name);
        const qint64 limit = PreparedPageStore::memoryLimit();
        // A memory limit of 1 pushes the prepared pages into the temporary file. The old limit is
        // put back right after preparing, so other tests keep the usual behaviour.
        PreparedPageStore::setMemoryLimit(1);
        const PreparedReport report = ReportPreparer(guestSources(600)).prepare(m_template);
        PreparedPageStore::setMemoryLimit(limit);
        QVERIFY(report.ok());
        QVERIFY(report.pages.size() > 10);
        // Truncating the page store to nothing makes every page read fail during export.
        QVERIFY(QFile::resize(report.pages.temporaryFileName(), 0));

        const QString path = m_dir.filePath(u"kayip-"_s + name);
        QFile earlier(path);
        // A file under the export's name beforehand. The check at the end proves a failed export
        // leaves it exactly as it was.
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("önceki");
        earlier.close();
        QString error;
        QVERIFY(
            !ReportExport::exportReport(report, path, *ReportExport::formatForPath(path), &error));
        // The error must say which page could not be read from the temporary file.
        QVERIFY2(error.contains(u". sayfası geçici dosyadan okunamadı: "_s), qPrintable(error));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("önceki"));
    }

    void cancelledExportLeavesNoFile()
    {
        const QString path = m_dir.filePath(u"iptal.html"_s);
        QString error;
        // The progress callback refuses on its first call, so the export stops at once.
        QVERIFY(!ReportExport::exportReport(m_report, path, Format::Html, &error,
                                            [](int, int) { return false; }));
        // No file, not even a partial one, may remain under the name.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!error.isEmpty());
    }

    void dotMatrixTextGoesToTheQueue()
    {
        const QString out = m_dir.filePath(u"yazici.txt"_s);
        const QString script = m_dir.filePath(u"lp"_s);
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(
            QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\ncat > '%1'\n").arg(out).toUtf8());
        s.close();
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DotMatrixPrinter::setProgram(script);
        QString error;
        QVERIFY2(
            DotMatrixPrinter::print(ReportExport::plainText(m_report, true), u"matris"_s, &error),
            qPrintable(error));
        QFile printed(out);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        QCOMPARE(bytes.count('\f'), m_report.pages.size() - 1);
        QVERIFY(bytes.contains(Cp1254::encode(u"ÇAĞLAYAN"_s)));
        QFile args(out + u".args"_s);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The queue gets its name with -d and the raw option, so the bytes are not converted
        // again.
        QCOMPARE(args.readAll().trimmed(), QByteArray("-d matris -o raw"));
        // The real program name is restored so later tests use lp again.
        DotMatrixPrinter::setProgram(u"lp"_s);
    }

    void mailArrivesWithTheAttachment()
    {
        const QString pdf = m_dir.filePath(u"ek.pdf"_s);
        QString error;
        QVERIFY(ReportExport::exportReport(m_report, pdf, Format::Pdf, &error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray attachment = f.readAll();

        SmtpReceiver receiver;
        MailExport::Settings s = toReceiver(receiver);
        s.subject = u"Günlük liste"_s;
        // The PDF bytes are built into a complete message first, then sent as one block.
        const QByteArray message =
            MailExport::buildMessage(s, u"Rapor ektedir."_s, u"Misafir listesi.pdf"_s, attachment);
        QVERIFY2(MailExport::send(s, message, &error), qPrintable(error));
        const QByteArray received = receiver.finish();
        QVERIFY(receiver.commands().contains("MAIL FROM:<resepsiyon@otel.example>"));
        QVERIFY(receiver.commands().contains("RCPT TO:<muhasebe@otel.example>"));
        // The non-ASCII subject travels as a base64 UTF-8 encoded word.
        QVERIFY(received.contains("Subject: =?UTF-8?B?" + u"Günlük liste"_s.toUtf8().toBase64()));
        // The attachment's base64 lines, decoded, are the PDF byte for byte
        const qsizetype start = received.indexOf("Content-Disposition: attachment");
        QVERIFY(start > 0);
        // The attachment body starts after the blank line that ends its part headers and stops
        // before the next boundary line; the CRLFs between base64 lines are removed before
        // decoding.
        const qsizetype body = received.indexOf("\r\n\r\n", start) + 4;
        const qsizetype end = received.indexOf("\r\n--", body);
        QByteArray base64 = received.mid(body, end - body);
        base64.replace("\r\n", "");
        QCOMPARE(QByteArray::fromBase64(base64), attachment);
    }

    // Stopped halfway, the message never gets its end: the server delivers nothing and the
    // sending is not reported as done
    void mailCancelledHalfwayIsNotSent()
    {
        SmtpReceiver receiver;
        MailExport::Settings s = toReceiver(receiver);
        // One MiB of attachment ensures the sending reports progress between its start and its
        // end.
        QByteArray attachment(1 << 20, 'x');
        const QByteArray message =
            MailExport::buildMessage(s, u"Rapor ektedir."_s, u"liste.pdf"_s, attachment);
        qint64 seenTotal = 0;
        QString error;
        const bool sent = MailExport::send(s, message, &error, [&](qint64 done, qint64 total) {
            seenTotal = qMax(seenTotal, total);
            // Allows the first call (done 0) and the last, and refuses the first call between
            // them, so the send stops partway.
            return done == 0 || done >= total;
        });
        QVERIFY(!sent);
        QVERIFY2(error.contains(u"iptal"_s), qPrintable(error));
        QVERIFY(seenTotal > 0);
        // Without the end-of-data line the receiver never leaves data mode, so no message is kept.
        // finish() waits for the client to close or the read timeout.
        QVERIFY(receiver.finish().isEmpty());
    }

    // The printing program is stopped before it has the whole text: no job, and no success
    void dotMatrixCancelledBeforeTheQueueHasTheJob()
    {
        const QString out = m_dir.filePath(u"yarim.txt"_s);
        const QString script = m_dir.filePath(u"lp-yavas"_s);
        QFile s(script);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // A queue that takes its time before reading, and keeps the job only when it has all
        s.write(QStringLiteral("#!/bin/sh\nsleep 3\ncat > '%1.part' && mv '%1.part' '%1'\n")
                    .arg(out)
                    .toUtf8());
        s.close();
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DotMatrixPrinter::setProgram(script);
        int asked = 0;
        QString error;
        QElapsedTimer clock;
        clock.start();
        // A megabyte of text is more than a pipe normally holds while the script sleeps. The
        // cancel callback answers true twice and false on its third call.
        const bool printed = DotMatrixPrinter::print(QByteArray(1 << 20, 'A'), u"matris"_s, &error,
                                                     [&] { return ++asked < 3; });
        DotMatrixPrinter::setProgram(u"lp"_s);
        QVERIFY(!printed);
        QVERIFY2(error.contains(u"iptal"_s), qPrintable(error));
        QVERIFY(!QFile::exists(out));
        // Stopped at once, not after the queue's own wait
        QVERIFY(clock.elapsed() < 2500);
    }

    // Work on its own thread: the window's events go on, the progress window offers
    // "İptal", and a cancelled work is not a success
    void backgroundWorkLeavesTheWindowAlive_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("finishes") << false;
        QTest::newRow("cancelled") << true;
    }
    void backgroundWorkLeavesTheWindowAlive()
    {
        QFETCH(bool, cancel);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counts timer ticks every 20 ms while the background work runs. Ten or more ticks show
        // that the event loop kept running during runInBackground.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);
        QString shownLabel;
        int shownMaximum = -1;
        // At 400 ms, while the work of about 1.5 seconds still runs, reads the progress window's
        // label and maximum. In the cancel row it then clicks the İptal button.
        QTimer::singleShot(400, this, [&] {
            auto *dialog = window.findChild<QProgressDialog *>();
            if (!dialog)
                return;
            shownLabel = dialog->labelText();
            shownMaximum = dialog->maximum();
            if (cancel) {
                for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
                    if (b->text() == u"İptal"_s)
                        b->click();
                }
            }
        });
        const bool ok = ExportUi::runInBackground(&window, u"E-posta gönderiliyor..."_s,
                                                  [](ExportUi::BackgroundJob &job) {
                                                      // A second and a half of work in small steps,
                                                      // unless cancelled
                                                      for (int i = 0; i < 150; ++i) {
                                                          // progress returning false is how the job learns of
                                                          // the cancellation; the job then returns false.
                                                          if (!job.progress(i, 150))
                                                              return false;
                                                          QThread::msleep(10);
                                                      }
                                                      return true;
                                                  });
        QCOMPARE(ok, !cancel);
        QCOMPARE(shownLabel, u"E-posta gönderiliyor..."_s);
        // The dialog's range is 1000 even though the job counts 150 steps, so progress is scaled
        // to that range.
        QCOMPARE(shownMaximum, 1000);
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        // Once finished, the progress window is gone or hidden.
        QVERIFY(!window.findChild<QProgressDialog *>() ||
                !window.findChild<QProgressDialog *>()->isVisible());
    }

    void passwordNeverTravelsInTheClear()
    {
        // The receiver offers no encryption; with a password nothing may be sent
        SmtpReceiver receiver;
        MailExport::Settings s = toReceiver(receiver);
        s.user = u"resepsiyon"_s;
        s.password = u"gizli"_s;
        QString error;
        // With a user and password set, sending must fail when the receiver offers no encryption.
        QVERIFY(!MailExport::send(s, MailExport::buildMessage(s, u"x"_s, u"a.pdf"_s, "x"), &error));
        QVERIFY(!error.isEmpty());
        // Waits for the session to end so the full command list can be read.
        receiver.finish();
        for (const QByteArray &c : receiver.commands())
            QVERIFY2(!c.toUpper().startsWith("AUTH") && !c.startsWith("MAIL"), c.constData());
    }
};

// QTEST_MAIN creates the application object and runs the slots in order, so initTestCase's shared
// report is ready before the tests that use it.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
