// The road of a typical day at the size of a large hotel with years of history, each step
// timed beside a reference measured in the same run. Prints a table and writes JSON.
//
//   ardemo-bench --list-db FOLDER --list-facility CODE --notify-db FOLDER --notify-facility CODE
//                [--program PATH] [--login facility:user:password] [--json FILE] [--repeat N]
//                [--only case,case]
#include "benchharness.h"
#include "guestlistreport.h"

#include "PdfExporter.h"
#include "database.h"
#include "dataset.h"
#include "datasetmodel.h"
#include "dbpaths.h"
#include "fbapi.h"
#include "gonderimverisi.h"
#include "md5.h"
#include "statement.h"
#include "tfrm_datamodule.h"
#include "tfrm_datamodule_firma.h"
#include "transaction.h"
#include "xlsworkbookwriter.h"

#include <QBuffer>
#include <QCollator>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/md5.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bench;

namespace {

// The report's PDF written into memory; its size in bytes.
qint64 pdfSize(const PreparedReport &prepared)
{
    // With no byte array of its own, the QBuffer writes into an internal array, so only the export
    // is measured and nothing touches the disk. A failed export becomes an exception, which main
    // catches and prints after the table.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    if (!PdfExporter::exportToDevice(prepared, &out, &error))
        throw std::runtime_error(error.toStdString());
    return out.size();
}

// The staying guests' select. The list case and its bare-fetch reference both use this text, so
// both sides read the very same rows.
const QString kStayingSql = QStringLiteral("Select * from Kimlik where durumu='0'");
// The main window's "Ayrılanların Tümü" select, with its parameter and as the bare fetch runs it.
const QString kDepartedSql = QStringLiteral("Select * From Kimlik where durumu=:durum");
// The value is written into the text because bareFetch opens its cursor with no input message and
// so cannot fill a parameter.
const QString kDepartedBareSql = QStringLiteral("Select * From Kimlik where durumu='1'");

// Signs in to the folder's facility registry as SYSDBA with an empty password and finds the row
// whose FIRMA_KODU equals the given code. Its DATA_YOL field then goes through DbPaths to give the
// guest database's path. An unknown code throws, and main reports it as a failure.
QString guestDatabaseOf(const QString &folder, const QString &facility)
{
    TFrm_DataModule_Firma firma;
    firma.setCredentials(QStringLiteral("SYSDBA"), QString());
    firma.openRegistry(folder);
    fb::DataSet *f = firma.Tbl_Firmalar;
    f->open();
    if (!f->locate(QStringLiteral("FIRMA_KODU"), facility))
        throw std::runtime_error("facility not found: " + facility.toStdString());
    return DbPaths::guestDatabase(folder, f->text(QStringLiteral("DATA_YOL")));
}

// The caller owns the returned module. Each block in main opens its own and drops it at the
// block's end, so no two cases share one connection.
std::unique_ptr<TFrm_DataModule> openGuests(const QString &folder, const QString &facility)
{
    auto dm = std::make_unique<TFrm_DataModule>();
    dm->setCredentials(QStringLiteral("SYSDBA"), QString());
    dm->openGuestDatabase(guestDatabaseOf(folder, facility));
    return dm;
}

// What a grid reads to paint its first screen.
void readFirstScreen(TFrm_DataModule &dm)
{
    // At most 40 rows, and fewer when the list is shorter; an empty list reads nothing. Every cell
    // goes through the model's data(), and doNotOptimize keeps those reads from being dropped.
    fb::DataSetModel *model = dm.Ds_Kimlik;
    const int rows = std::min(model->rowCount(), 40);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            doNotOptimize(model->data(model->index(r, c)));
}

// The main window's way: the list's select text replaced, then opened; a grid then asks for
// the row count and paints its first screen.
void openStayingList(TFrm_DataModule &dm)
{
    // The list is closed, cleared and given the staying select on every call, so each repetition
    // opens it from the start instead of finding the last one's rows already there.
    fb::DataSet *ds = dm.Tbl_Kimlik;
    ds->close();
    ds->clearSelectSql();
    ds->addSelectSql(kStayingSql);
    ds->open();
    readFirstScreen(dm);
}

// Fetches the same rows through the client's object API and drops them.
qint64 bareFetch(TFrm_DataModule &dm, const QString &sql)
{
    using namespace Firebird;
    // The wrapper turns an error status into a thrown FbException. The status object is disposed
    // on both the normal and the error path.
    ThrowStatusWrapper st(fb::detail::master()->getStatus());
    qint64 n = 0;
    try {
        const QByteArray text = sql.toUtf8();
        // A length of 0 tells prepare that the text is null-terminated, and 3 is the SQL dialect.
        IStatement *stmt =
            dm.Database->attachment()->prepare(&st, dm.Transaction->handle(), 0, text.constData(),
                                               3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        // One buffer sized to the output message is reused: every fetch overwrites it, and rows
        // are only counted, never decoded. That is the least work any caller could do for these
        // rows.
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        // Null input metadata and buffer, because the statement has no parameters.
        IResultSet *rs = stmt->openCursor(&st, dm.Transaction->handle(), nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK)
            ++n;
        rs->close(&st);
        meta->release();
        stmt->free(&st);
    } catch (const FbException &e) {
        st.dispose();
        fb::detail::rethrow(e);
    }
    st.dispose();
    return n;
}

// The current-guest list: opening it against the bare fetch, then filtering on the open list, then
// sorting it against a collator-based sort of the same room texts.
void listCases(Run &run, TFrm_DataModule &dm)
{
    // Set by the timed lambda, so it holds the row count from its last run.
    qint64 rows = 0;
    const Timing t = run.compare(
        [&] {
            openStayingList(dm);
            rows = dm.Tbl_Kimlik->recordCount();
        },
        [&] { bareFetch(dm, kStayingSql); });
    Result &r = run.add(QStringLiteral("current-guest list"), t, Target::ratio(1.2));
    r.note = QStringLiteral("%1 rows").arg(rows);
    // This median is kept so that startupCase can use it as its reference. That is why main runs
    // this case whenever start-up is wanted.
    run.setListMedian(t.ours);
    // Read straight after the list's repetitions, before filtering or sorting adds anything. 200.0
    // is the limit given for this figure.
    run.addMemory(QStringLiteral("peak RSS after the list"), peakRssMb(), 200.0);

    fb::DataSet *ds = dm.Tbl_Kimlik;
    // Opened once more, so the filter and sort cases all start from one full list with no filter
    // and no order.
    openStayingList(dm);
    // The lambda passed after the repetition count clears the filter. The filter is cleared again
    // once measure returns, so the next case sees every row.
    const auto filterCase = [&](const QString &name, const QString &text, bool pattern) {
        qint64 shown = 0;
        const Timing f = run.measure(
            [&] {
                // The third field says whether the text is a pattern: "105" must match exactly,
                // while "1%" matches any room that begins with 1.
                ds->setFilter({{QStringLiteral("ODANO"), text, pattern}});
                shown = ds->recordCount();
            },
            0, [&] { ds->setFilter({}); });
        ds->setFilter({});
        Result &fr = run.add(name, f, Target::absoluteMs(20));
        // recordCount gives the rows the filter lets through, and totalCount gives all the rows
        // behind it, for example "37 of 2400 rows".
        fr.note = QStringLiteral("%1 of %2 rows").arg(shown).arg(ds->totalCount());
    };
    filterCase(QStringLiteral("filter row: room = 105"), QStringLiteral("105"), false);
    filterCase(QStringLiteral("filter row: room 1%"), QStringLiteral("1%"), true);

    // Sort by room, descending, as a click on the header does twice.
    const int col = ds->fieldIndex(QStringLiteral("ODANO"));
    // The room texts are copied out before timing, so the reference is not charged for reading the
    // data set.
    QStringList rooms;
    for (int i = 0; i < ds->recordCount(); ++i)
        rooms << ds->value(i, col).toString();
    // The reference compares with a Turkish-locale collator.
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    const Timing s = run.compare(
        [&] {
            ds->setOrder({{QStringLiteral("ODANO"), false}});
        },
        [&] {
            // The sort keys are built inside the timed lambda, as the note says, so the reference
            // pays for the key building as well as the sort.
            std::vector<QCollatorSortKey> keys;
            keys.reserve(size_t(rooms.size()));
            for (const QString &room : rooms)
                keys.push_back(collator.sortKey(room));
            std::vector<int> order(keys.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            // Comparing b's key to a's gives descending order: with rooms "101" and "105", "105"
            // comes first. stable_sort keeps equal rooms in the order they were read.
            std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
                return keys[size_t(b)].compare(keys[size_t(a)]) < 0;
            });
            doNotOptimize(order);
        },
        0, [&] { ds->setOrder({}); });
    ds->setOrder({});
    Result &sr = run.add(QStringLiteral("sort: room descending"), s, Target::ratio(1.5));
    sr.note = QStringLiteral("%1 rows; reference builds the keys too").arg(rooms.size());
}

// The main window's way with the departed list: the first rows are read and painted, the rest
// come in slices from the event loop, sorted by room descending as the list opens.
void openDepartedList(TFrm_DataModule &dm, const std::function<void()> &firstScreen = {})
{
    // The departed list is opened the main window's way. Its select text is replaced each time, so
    // every call starts over.
    fb::DataSet *ds = dm.Tbl_Kimlik;
    ds->close();
    ds->clearSelectSql();
    ds->addSelectSql(kDepartedSql);
    // Fills :durum with 1, the same value that kDepartedBareSql writes into its text.
    ds->setParam(0, 1);
    // The filter is cleared and the order set before the open, so the room sort applies to the
    // rows as they arrive.
    ds->setFilter({});
    ds->setOrder({{QStringLiteral("ODANO"), false}});
    ds->openInBackground();
    // Reads the first screen while the fetch goes on, so the callback's moment marks the first
    // rows painted, not the whole list.
    readFirstScreen(dm);
    if (firstScreen)
        firstScreen();
    // The later slices arrive only through the event loop. Without pumping it here, isFetching
    // would never turn false.
    while (ds->isFetching())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The million departed rows: the background open against a bare fetch, the moment its first screen
// is ready, and then a filter over the full list.
void departedCases(Run &run, TFrm_DataModule &dm)
{
    fb::DataSet *ds = dm.Tbl_Kimlik;
    std::vector<double> firstScreens;
    // Restarted at the start of every repetition, so each first-screen time is counted from that
    // repetition's own open.
    QElapsedTimer clock;
    const Timing t = run.compare(
        [&] {
            clock.start();
            openDepartedList(dm,
                             [&] { firstScreens.push_back(double(clock.nsecsElapsed()) / 1e6); });
        },
        [&] { bareFetch(dm, kDepartedBareSql); }, 3);
    Result &r = run.add(QStringLiteral("departed list, 1,000,000 rows"), t, Target::ratio(1.3));
    r.note = QStringLiteral("%1 rows, sorted by room").arg(ds->recordCount());
    run.addMemory(QStringLiteral("peak RSS after the departed list"), peakRssMb(), 400.0);

    // The warm-up's first screen is left out, as compare() leaves out its timing.
    firstScreens.erase(firstScreens.begin());
    Timing first;
    // The first-screen median is set against the full bare fetch. With a 2000 ms fetch, a ratio of
    // 0.05 stands for 100 ms.
    first.ours = median(firstScreens);
    first.reference = t.reference;
    first.repetitions = int(firstScreens.size());
    Result &f =
        run.add(QStringLiteral("departed list: first rows on screen"), first, Target::ratio(0.05));
    f.note = QStringLiteral("reference: the bare fetch of every row");

    qint64 shown = 0;
    // Three repetitions. The lambda after the count clears the filter, and it is cleared again
    // after measure returns.
    const Timing filter = run.measure(
        [&] {
            ds->setFilter({{QStringLiteral("ODANO"), QStringLiteral("105"), false}});
            shown = ds->recordCount();
        },
        3, [&] { ds->setFilter({}); });
    ds->setFilter({});
    Result &fr =
        run.add(QStringLiteral("filter row, 1,000,000 rows"), filter, Target::absoluteMs(60));
    fr.note = QStringLiteral("room = 105: %1 of %2 rows, sorted by room")
                  .arg(shown)
                  .arg(ds->totalCount());
    // Closed at the end, so the million rows are let go before the Excel cases load their own.
    ds->close();
}

void digestCase(Run &run)
{
    // 10 × 1024 × 1024 = 10,485,760 characters. Each code falls between 32 and 255, so toLatin1
    // turns every character into exactly one byte.
    QString text(10 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(32 + (i * 7919) % 224)); // printable Latin-1
    // The bytes are made before timing, so the reference hashes ready-made data.
    const QByteArray bytes = text.toLatin1();
    const Timing t = run.compare([&] { doNotOptimize(MD5Ozet(text)); },
                                 [&] {
                                     unsigned char out[MD5_DIGEST_LENGTH];
        // The one-shot call is deprecated but is what a plain
        // caller would write; EVP adds nothing to the work.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
                                     MD5(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                         size_t(bytes.size()), out);
#pragma GCC diagnostic pop
                                     // Using a byte of the digest keeps the one-shot MD5 call from
                                     // being dropped.
                                     doNotOptimize(out[0]);
                                 });
    Result &r = run.add(QStringLiteral("digest 10 MB"), t, Target::ratio(1.2));
    r.note = QStringLiteral("OpenSSL MD5");
}

// `bodyLines` off is the command line's way, which streams the file; the wizard keeps the lines
// for its screen.
void notificationCase(Run &run, TFrm_DataModule &dm, const QString &scratch, const QString &name,
                      const Target &target, bool bodyLines, int repetitions = 0)
{
    // The date is taken once, so every repetition, and the reference's :d parameter, use the same
    // day.
    const QDate today = QDate::currentDate();
    QByteArray written;
    int guests = 0;
    const QString refPath = scratch + QStringLiteral("/reference.xml");
    const Timing t = run.compare(
        [&] {
            // Returns the number of guests taken over, which goes into the note. dosyaOlustur then
            // writes the file into the scratch folder, and a result with ok false turns into an
            // exception carrying its error text.
            guests = GonderimVerisi::kisileriAktar(dm, today);
            const EgmSonuc r = GonderimVerisi::dosyaOlustur(dm, QStringLiteral("1234"), scratch,
                                                            today, QDateTime(), bodyLines);
            if (!r.ok)
                throw std::runtime_error(r.error.toStdString());
            // Committed with retaining after each run, as the reference does after its own TEMP
            // work, so that the commit is inside the timing on both sides.
            dm.Transaction->commitRetaining();
            // Only the first file produced is kept. The reference writes those same bytes, so it
            // pays for the database work and the file write but not for building the content.
            if (written.isEmpty()) {
                QFile f(r.path);
                f.open(QIODevice::ReadOnly);
                written = f.readAll();
            }
        },
        [&] {
            // The reference clears TEMP and refills it in one INSERT … SELECT with the staying
            // guests and those leaving today. It then writes the saved file with plain POSIX
            // calls.
            fb::Statement s(dm.Database, dm.Transaction);
            s.setSql(QStringLiteral("DELETE FROM TEMP"));
            s.execute();
            s.setSql(QStringLiteral(
                "INSERT INTO TEMP SELECT * FROM KIMLIK WHERE durumu='0' OR ayrilistarihi=:d"));
            s.setParam(0, today);
            s.execute();
            dm.Transaction->commitRetaining();
            const int fd =
                ::open(QFile::encodeName(refPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 ||
                ::write(fd, written.constData(), size_t(written.size())) != written.size())
                throw std::runtime_error("reference write failed");
            ::close(fd);
        },
        repetitions);
    Result &r = run.add(name, t, target);
    // The size is whole kilobytes by integer division: 2,600,000 bytes shows as 2539 KB.
    r.note = QStringLiteral("%1 guests, %2 KB file").arg(guests).arg(written.size() / 1024);
}

// Runs `args` (the program first) as a child process and gives its peak RSS in MB; throws
// when it fails.
template <size_t N> double childPeakMb(const QByteArray (&args)[N], const char *what)
{
    // The argv pointers point into the QByteArrays in args. fork gives the child its own copy of
    // them, and execv needs the list to end with a null.
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // If execv fails, the child leaves at once with code 127 and never returns into the bench, so
    // none of the parent's code runs twice. The parent then sees the non-zero exit and throws.
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the child's resource usage along with its status. A fork error, a different pid,
    // death by signal or any non-zero exit all count as failure.
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(what) + " failed");
    // ru_maxrss is in kilobytes on Linux, so 307,200 gives 300 MB.
    return double(usage.ru_maxrss) / 1024.0;
}

// `ardemo-admin notify` over the large hotel's staying guests, in a process of its own, for its
// peak memory: the file is streamed, so it must not grow with the guests. The kernel carries a
// forked child's peak over from its parent, so this runs before the bench holds any list.
void notifyMemoryCase(Run &run, const QString &db, const QString &facility, const QString &scratch)
{
    // The tool is looked for in the bin folder beside this program's own folder.
    const QByteArray admin =
        QFile::encodeName(QCoreApplication::applicationDirPath() + "/../bin/ardemo-admin");
    const QByteArray args[] = {admin,        "notify",
                               "--facility", facility.toUtf8(),
                               "--date",     QDate::currentDate().toString(Qt::ISODate).toUtf8(),
                               "--db",       QFile::encodeName(db),
                               "--folder",   QFile::encodeName(scratch)};
    Result &r = run.addMemory(QStringLiteral("peak RSS of notify (large hotel)"),
                              childPeakMb(args, "ardemo-admin notify"), 300.0);
    r.note = QStringLiteral("ardemo-admin notify, list folder's guests");
    // The same peak is recorded a second time under the 100,000-guest name. The tool is not run
    // again.
    Result &named = run.addMemory(QStringLiteral("peak RSS of the notification, 100,000 guests"),
                                  r.ours, 300.0);
    named.note = QStringLiteral("the same run of ardemo-admin notify");
}

// `ardemo-admin report` with the shipped departed-guests template over the departed folder's
// million rows, written as PDF, in a process of its own for its peak memory: finished pages are
// kept compressed and written out one at a time, so the pages must not grow with the rows.
// Runs before the bench holds any list, for the same reason as the notification's.
void reportMemoryCase(Run &run, const QString &db, const QString &facility, const QString &scratch)
{
    // Both the tool and the departed-guests template are found relative to this program's folder.
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QByteArray admin = QFile::encodeName(binDir + "/ardemo-admin");
    const QString pdf = scratch + QStringLiteral("/departed.pdf");
    const QByteArray args[] = {
        admin,        "report",
        "--template", QFile::encodeName(binDir + QStringLiteral("/Rapor/Ayrılanlar_Listesi.fr3")),
        "--source",   "departed",
        "--facility", facility.toUtf8(),
        "--db",       QFile::encodeName(db),
        "--out",      QFile::encodeName(pdf)};
    // The clock covers the child's whole life, start-up included, and the note gives it in whole
    // seconds.
    QElapsedTimer clock;
    clock.start();
    const double peak = childPeakMb(args, "ardemo-admin report");
    const double seconds = double(clock.elapsed()) / 1000.0;
    Result &r = run.addMemory(QStringLiteral("peak RSS of a 1,000,000-row report"), peak, 600.0);
    // The PDF's size is given in MB with one decimal, and the file is removed afterwards so the
    // scratch folder does not keep it.
    r.note = QStringLiteral("ardemo-admin report, departed list to PDF: %1 MB in %2 s")
                 .arg(double(QFileInfo(pdf).size()) / 1e6, 0, 'f', 1)
                 .arg(seconds, 0, 'f', 0);
    QFile::remove(pdf);
}

// `total` rows drawn in turn from the first 100,000 of the list, so that a million rows cost
// neither side the memory of a million rows before the export starts.
void excelCase(Run &run, TFrm_DataModule &dm, const QString &scratch, qint64 total,
               const QString &name, const Target &target, int repetitions)
{
    // Reopens the staying list, so the rows come from a fresh open whatever ran before.
    openStayingList(dm);
    fb::DataSet *ds = dm.Tbl_Kimlik;
    constexpr int kColumns = 31;
    constexpr int kRows = 100000;
    // Only the first 31 fields are taken. value(src, c) reads columns by the same indexes 0 to 30,
    // so captions and cells line up.
    const QStringList captions = ds->fieldNames().mid(0, kColumns);
    // All the rows are copied out as QVariants before timing, so neither side reads the data set
    // while it is timed.
    QList<QVariantList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // When the list is shorter than 100,000 rows it is read round again: with 40,000 rows, row
        // 40,000 copies row 0.
        const int src = i % ds->recordCount();
        QVariantList cells;
        cells.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c)
            cells << ds->value(src, c);
        rows << cells;
    }
    // The reference gets its cells already in its own form; the conversion is not timed.
    struct Cell
    {
        // The kind decides which libxlsxwriter call writes the cell. Empty cells are skipped.
        enum Kind { Empty, Text, Number, Date, Time } kind = Empty;
        std::string text;
        double number = 0;
        lxw_datetime when{};
    };
    std::vector<std::vector<Cell>> refRows(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto &out = refRows[size_t(i)];
        out.resize(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            const QVariant &v = rows[i][c];
            Cell &cell = out[size_t(c)];
            // Invalid and null values stay Empty, so the reference writes nothing in those cells.
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                cell.kind = Cell::Number;
                cell.number = v.toDouble();
                break;
            // Dates carry only a day, with a zero time of day.
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                cell.kind = Cell::Date;
                cell.when = {d.year(), d.month(), d.day(), 0, 0, 0};
                break;
            }
            case QMetaType::QTime: {
                const QTime tm = v.toTime();
                cell.kind = Cell::Time;
                cell.when = {0, 0, 0, tm.hour(), tm.minute(), double(tm.second())};
                break;
            }
            // Any other type goes through toString. An empty result leaves the cell unwritten,
            // just like a null.
            default:
                cell.text = v.toString().toStdString();
                cell.kind = cell.text.empty() ? Cell::Empty : Cell::Text;
                break;
            }
        }
    }
    // The captions are turned into std::string once, outside timing, and c_str() hands them to
    // libxlsxwriter.
    std::vector<std::string> refCaptions;
    for (const QString &c : captions)
        refCaptions.push_back(c.toStdString());

    const QString ours = scratch + QStringLiteral("/ours.xls");
    const QByteArray reference = QFile::encodeName(scratch + QStringLiteral("/reference.xlsx"));
    qint64 sheets = 0;
    const Timing t = run.compare(
        [&] {
            XlsWorkbookWriter w;
            if (!w.open(ours, captions))
                throw std::runtime_error(w.errorString().toStdString());
            // The 100,000 source rows are written again and again: for 1,000,000 rows, each one
            // appears ten times.
            for (qint64 i = 0; i < total; ++i)
                w.addRow(rows[qsizetype(i % kRows)]);
            // The sheet count is read before commit and goes into the note.
            sheets = w.sheetCount();
            if (!w.commit())
                throw std::runtime_error(w.errorString().toStdString());
        },
        [&] {
            lxw_workbook_options options{};
            // In libxlsxwriter's constant-memory mode each row is flushed once the next one
            // starts, so rows must be written in order, as this loop does. A null tmpdir uses the
            // system's temporary folder.
            options.constant_memory = LXW_TRUE;
            options.tmpdir = nullptr;
            lxw_workbook *wb = workbook_new_opt(reference.constData(), &options);
            lxw_format *bold = workbook_add_format(wb);
            format_set_bold(bold);
            lxw_format *date = workbook_add_format(wb);
            format_set_num_format(date, "dd.mm.yyyy");
            lxw_format *time = workbook_add_format(wb);
            format_set_num_format(time, "hh:mm");
            lxw_worksheet *ws = nullptr;
            lxw_row_t r = 0;
            // The same split as ours: a caption row, then at most 65,535 rows a sheet.
            for (qint64 i = 0; i < total; ++i) {
                // r counts the caption row too. Data starts at row 1, and a new sheet begins once
                // r reaches maxRowsPerSheet, so each sheet holds maxRowsPerSheet − 1 data rows.
                if (!ws || r == XlsWorkbookWriter::maxRowsPerSheet) {
                    ws = workbook_add_worksheet(wb, nullptr);
                    for (int c = 0; c < kColumns; ++c)
                        worksheet_write_string(ws, 0, lxw_col_t(c), refCaptions[size_t(c)].c_str(),
                                               bold);
                    r = 1;
                }
                const auto &row = refRows[size_t(i % kRows)];
                for (int c = 0; c < kColumns; ++c) {
                    const Cell &cell = row[size_t(c)];
                    switch (cell.kind) {
                    case Cell::Text:
                        worksheet_write_string(ws, r, lxw_col_t(c), cell.text.c_str(), nullptr);
                        break;
                    case Cell::Number:
                        worksheet_write_number(ws, r, lxw_col_t(c), cell.number, nullptr);
                        break;
                    case Cell::Date:
                        worksheet_write_datetime(ws, r, lxw_col_t(c),
                                                 const_cast<lxw_datetime *>(&cell.when), date);
                        break;
                    case Cell::Time:
                        worksheet_write_datetime(ws, r, lxw_col_t(c),
                                                 const_cast<lxw_datetime *>(&cell.when), time);
                        break;
                    case Cell::Empty:
                        break;
                    }
                }
                ++r;
            }
            // Closing writes the file and frees the workbook, and any error code other than
            // success throws.
            if (workbook_close(wb) != LXW_NO_ERROR)
                throw std::runtime_error("libxlsxwriter failed");
        },
        repetitions);
    Result &res = run.add(name, t, target);
    res.note = QStringLiteral("%1 rows x %2 columns, %3 sheets; .xls %4 MB, .xlsx %5 MB")
                   .arg(total)
                   .arg(kColumns)
                   .arg(sheets)
                   .arg(double(QFileInfo(ours).size()) / 1e6, 0, 'f', 1)
                   .arg(double(QFileInfo(QFile::decodeName(reference)).size()) / 1e6, 0, 'f', 1);
}

void reportCases(Run &run)
{
    // The template and the 10,000 generated guests are made once, outside every timing.
    const ReportTemplate report = guestlist::loadTemplate();
    const ReportDataSources sources = guestlist::guests(10000);
    qsizetype pages = 0;
    const Timing prep = run.measure(
        [&] {
            PreparedReport prepared = ReportPreparer(sources).prepare(report);
            pages = prepared.pages.size();
            doNotOptimize(prepared);
        },
        3);
    Result &r =
        run.add(QStringLiteral("report: prepare 10,000 rows"), prep, Target::absoluteMs(500));
    // Pages per second are the page count over the median in seconds: 300 pages in 600 ms gives
    // 500.
    r.note = QStringLiteral("%1 pages, %2 pages/s")
                 .arg(pages)
                 .arg(pages / (prep.ours / 1000.0), 0, 'f', 0);

    // Prepared once more outside timing, so the PDF measurement below covers only the export.
    const PreparedReport prepared = ReportPreparer(sources).prepare(report);
    qint64 bytes = 0;
    const Timing pdf = run.measure([&] { bytes = pdfSize(prepared); }, 3);
    // No target here; the figure is only reported, with its pages per second and size.
    Result &p = run.add(QStringLiteral("report: PDF of those pages"), pdf, Target::none());
    p.note = QStringLiteral("%1 pages/s, %2 MB")
                 .arg(pages / (pdf.ours / 1000.0), 0, 'f', 0)
                 .arg(double(bytes) / 1e6, 0, 'f', 1);
}

// The list template's cells drawn straight onto a PDF writer, page by page, with the pages the
// preparation made: what a program that knows its one layout by heart would do.
void drawGuestListPdf(QIODevice *out, int rows, int pages)
{
    // Names and surnames are picked in turn by row number, so every run draws the same cells.
    static const QStringList adlar = {"ŞÜKRÜ", "İLKNUR", "ÇAĞRI", "GÜLŞEN", "ÖMER", "AYŞE"};
    static const QStringList soyadlar = {"ÇAĞLAYAN", "ÖZGÜL", "IŞIK", "GÜNEŞ", "ŞAHİN"};
    QPdfWriter writer(out);
    // At 96 per inch, A4 with 10 mm margins leaves 190 × 277 mm, which is about 718 × 1047 units.
    // Those are the widths and heights the drawing below uses.
    writer.setResolution(96); // the template's units
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter p(&writer);
    QFont bold = p.font();
    bold.setPixelSize(16);
    bold.setBold(true);
    const QFont plain = p.font();
    // A rounded-up share of rows per page: 10,000 rows on 250 pages gives 40. The max keeps a zero
    // page count from dividing by zero.
    const int perPage = (rows + pages - 1) / std::max(1, pages);
    const double h = 18.9;
    // Eight edges for seven columns, with the last at the full printable width of 718.
    const double lefts[] = {0, 40, 90, 240, 390, 500, 590, 718};
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        p.setFont(bold);
        p.drawText(QRectF(0, 0, 500, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Deneme Oteli - Konaklayan Misafir Listesi"));
        p.setFont(plain);
        p.drawText(QRectF(500, 0, 218, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Tarih: ") + QDate::currentDate().toString("dd.MM.yyyy"));
        double y = 40;
        // The page takes rows perPage × page up to the next page's start, cut off at the last row.
        for (int i = page * perPage; i < std::min(rows, (page + 1) * perPage); ++i) {
            const QString cells[] = {QString::number(i + 1),
                                     QString::number(100 + i % 400),
                                     adlar[i % adlar.size()],
                                     soyadlar[i % soyadlar.size()],
                                     QString::number(10000000146LL + i),
                                     QDate(2024, 1, 1).addDays(i % 300).toString("dd.MM.yyyy"),
                                     i % 7 ? QStringLiteral("TC") : QStringLiteral("DE")};
            for (int c = 0; c < 7; ++c) {
                const QRectF cell(lefts[c], y, lefts[c + 1] - lefts[c], h);
                p.drawRect(cell);
                p.drawText(cell.adjusted(2, 0, -2, 0),
                           (c == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cells[c]);
            }
            y += h;
        }
        // The total goes only on the last page, just under its last row.
        if (page == pages - 1) {
            p.setFont(bold);
            p.drawText(QRectF(0, y + 4, 718, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Toplam: %1").arg(rows));
            p.setFont(plain);
        }
        // The page number sits at the foot of the printable height.
        p.drawText(QRectF(418, 1047 - 20, 300, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages));
    }
    p.end();
}

// The list template prepared and written as PDF, against the same cells drawn straight.
void reportPdfCase(Run &run)
{
    // Ours prepares the template and exports it, while the reference draws the same layout by hand
    // on as many pages as the preparation made.
    constexpr int kRows = 10000;
    const ReportTemplate report = guestlist::loadTemplate();
    const ReportDataSources sources = guestlist::guests(kRows);
    qsizetype pages = 0;
    qint64 bytes = 0, referenceBytes = 0;
    const Timing t = run.compare(
        [&] {
            const PreparedReport prepared = ReportPreparer(sources).prepare(report);
            pages = prepared.pages.size();
            bytes = pdfSize(prepared);
        },
        [&] {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            // pages stays 0 until our side has run once; the max makes the reference draw at least
            // one page in that case.
            drawGuestListPdf(&out, kRows, int(std::max<qsizetype>(1, pages)));
            referenceBytes = out.size();
        },
        3);
    Result &r = run.add(QStringLiteral("report PDF, 10,000 rows"), t, Target::ratio(1.5));
    r.note = QStringLiteral("%1 pages, %2 MB; reference %3 MB")
                 .arg(pages)
                 .arg(double(bytes) / 1e6, 0, 'f', 1)
                 .arg(double(referenceBytes) / 1e6, 0, 'f', 1);
}

// The program's benchmark build, started with its options: it signs in, shows the main window
// with the current guests and prints the moment and its peak memory, then quits.
void startupCase(Run &run, const QString &program, const QString &login)
{
    double peakMb = 0;
    std::vector<double> times;
    // Five starts. The first only warms the file cache and is kept out of the times, though its
    // memory still counts.
    for (int i = 0; i < 5; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program show its window with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(program, {QStringLiteral("--login"), login, QStringLiteral("--report-shown")});
        if (!p.waitForStarted(10000))
            throw std::runtime_error("cannot start " + program.toStdString());
        QByteArray out;
        double shownMs = -1;
        // Output is gathered until the program has ended and every byte is read, or until 120
        // seconds have passed.
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            p.waitForReadyRead(1000);
            out += p.readAllStandardOutput();
            // The moment is taken at the first read that holds "peak_kb=", so it includes up to
            // one read's wait.
            if (shownMs < 0 && out.contains("peak_kb="))
                shownMs = double(clock.nsecsElapsed()) / 1e6;
            if (p.state() == QProcess::NotRunning && p.bytesAvailable() == 0)
                break;
            if (clock.elapsed() > 120000)
                break;
        }
        p.waitForFinished(60000);
        // The number after the eight characters of "peak_kb=" runs up to the line's end. It is in
        // KB, and the largest over all starts is kept in MB.
        const qsizetype at = out.indexOf("peak_kb=");
        if (at < 0 || shownMs < 0)
            throw std::runtime_error("the program reported no start-up: " +
                                     p.readAllStandardError().toStdString());
        peakMb =
            std::max(peakMb, out.mid(at + 8).split('\n').first().trimmed().toDouble() / 1024.0);
        if (i > 0) // the first start warms the file cache
            times.push_back(shownMs);
    }
    // Signing in and showing the window may cost a quarter more than the list it opens with.
    Timing t;
    t.ours = median(times);
    // The reference is the list median that listCases stored in this same run.
    t.reference = run.listMedian();
    t.repetitions = int(times.size());
    Result &r = run.add(QStringLiteral("start-up to main window"), t, Target::ratio(1.25));
    r.note = QStringLiteral("reference: the list case in this run");
    run.addMemory(QStringLiteral("peak RSS of the program at start-up"), peakMb, 200.0);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is given, so a platform chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The GUI application is what gives the report's text layout its fonts; the existing comment
    // states the reason.
    QGuiApplication app(argc, argv); // text layout of the report needs fonts
    QCommandLineParser cli;
    cli.addHelpOption();
    const QCommandLineOption listDb("list-db", "folder with the large facility", "folder");
    const QCommandLineOption listFacility("list-facility", "its facility code", "code");
    const QCommandLineOption departedDb("departed-db", "folder with the departed guests", "folder");
    const QCommandLineOption departedFacility("departed-facility", "its facility code", "code");
    const QCommandLineOption notifyDb("notify-db", "folder with the notification facility",
                                      "folder");
    const QCommandLineOption notifyFacility("notify-facility", "its facility code", "code");
    const QCommandLineOption program("program", "the ardemo-bench-app program", "path");
    const QCommandLineOption login("login", "facility:user:password for the program", "login");
    const QCommandLineOption json("json", "JSON output file", "file");
    const QCommandLineOption repeat("repeat", "repetitions of each case", "n", "5");
    const QCommandLineOption only(
        "only", "cases to run: list,departed,digest,notification,excel,report,startup", "cases");
    cli.addOptions({listDb, listFacility, departedDb, departedFacility, notifyDb, notifyFacility,
                    program, login, json, repeat, only});
    cli.process(app);

    // Names are split on commas. A name that matches no case selects nothing, and with no --only
    // every case runs.
    const QStringList cases = cli.isSet(only)
                                  ? cli.value(only).split(u',')
                                  : QStringList{"list",  "departed", "digest", "notification",
                                                "excel", "report",   "startup"};
    const auto wanted = [&cases](const char *name) { return cases.contains(QLatin1String(name)); };

    // The repetition count comes from --repeat, which defaults to 5.
    Run run(cli.value(repeat).toInt());
    // The scratch folder and everything written into it are deleted when main returns.
    QTemporaryDir scratch;
    try {
        // A child forked from here starts its peak at ours, which is still small now.
        if (wanted("notification") && cli.isSet(listDb))
            notifyMemoryCase(run, cli.value(listDb), cli.value(listFacility), scratch.path());
        if (wanted("report") && cli.isSet(departedDb))
            reportMemoryCase(run, cli.value(departedDb), cli.value(departedFacility),
                             scratch.path());
        // The list goes first, so the process's peak memory is the list's own; the departed
        // list next, before the Excel cases hold their rows.
        // The start-up is measured against the list, so it brings the list case with it.
        if (wanted("list") || wanted("startup")) {
            // Both the list case and start-up need this block, since start-up is measured against
            // the list.
            auto dm = openGuests(cli.value(listDb), cli.value(listFacility));
            listCases(run, *dm);
        }
        if (wanted("departed") && cli.isSet(departedDb)) {
            auto dm = openGuests(cli.value(departedDb), cli.value(departedFacility));
            departedCases(run, *dm);
        }
        if (wanted("excel")) {
            auto dm = openGuests(cli.value(listDb), cli.value(listFacility));
            // 100,000 rows with three repetitions, then 1,000,000 rows with one. Both use the same
            // open list.
            excelCase(run, *dm, scratch.path(), 100000, QStringLiteral("Excel export"),
                      Target::ratio(1.0), 3);
            excelCase(run, *dm, scratch.path(), 1000000,
                      QStringLiteral("Excel export, 1,000,000 rows"), Target::ratio(0.5), 1);
        }
        if (wanted("digest"))
            digestCase(run);
        if (wanted("notification")) {
            auto dm = openGuests(cli.value(notifyDb), cli.value(notifyFacility));
            notificationCase(run, *dm, scratch.path(), QStringLiteral("notification"),
                             Target::ratio(1.4), true);
            // The large hotel's notification takes the streaming path, with its body lines off,
            // and runs only when a list folder is given.
            if (cli.isSet(listDb)) {
                auto large = openGuests(cli.value(listDb), cli.value(listFacility));
                notificationCase(run, *large, scratch.path(),
                                 QStringLiteral("notification, 100,000 guests"), Target::ratio(1.5),
                                 false, 3);
            }
        }
        if (wanted("report")) {
            reportCases(run);
            reportPdfCase(run);
        }
        if (wanted("startup")) {
            // Without --program, the program is looked for in the bin folder beside this one.
            const QString path = cli.isSet(program)
                                     ? cli.value(program)
                                     : QCoreApplication::applicationDirPath() + "/../bin/ardemo";
            startupCase(run, path, cli.value(login));
        }
    } catch (const std::exception &e) {
        // Database failures too: their text is the engine's message
        run.printTable();
        fprintf(stderr, "ardemo-bench: %s\n", e.what());
        return 1;
    }
    run.printTable();
    // JSON is written only after every wanted case has finished.
    if (cli.isSet(json))
        run.writeJson(cli.value(json));
    return 0;
}
