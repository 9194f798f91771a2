#include "ReportPreparer.h"

#include "BandLayouter.h"
#include "ExpressionEvaluator.h"
#include "ExpressionParser.h"
#include "GroupTracker.h"
#include "MemoTextExpander.h"
#include "PageComposer.h"
#include "ReportDataSources.h"
#include "ReportExpressionContext.h"
#include "ReportLimits.h"
#include "ReportUnits.h"

#include <QRegularExpression>

// Everything that lives for one pass over the template
struct ReportPreparer::Pass
{
    Pass(const ReportDataSources &sources, PreparedReport &out)
        : context(sources), evaluator(context), expander(evaluator), layouter(expander),
          composer(out), result(out)
    {
        layouter.setDataSources(&sources);
    }

    ReportExpressionContext context;
    ExpressionEvaluator evaluator;
    MemoTextExpander expander;
    BandLayouter layouter;
    PageComposer composer;
    PreparedReport &result;

    const ReportPage *page = nullptr;
    ReportStructure structure;
    int firstPageOfDesign = 0;
    QHash<QString, AggregateRange> completedRanges;
    QHash<QString, AggregateRange> pageRanges;

    // The master data block being printed, for headers reprinted on a new page
    const ReportStructure::DataBlock *activeBlock = nullptr;
    Scope activeScope;
    QList<int> openGroupStarts;
    QList<int> openGroupEnds;
    QList<Scope> openGroupScopes;
    bool cancelled = false;
    bool warnedOversize = false;
    // Group headers' outline expressions, parsed once; null where the text is kept as written
    QHash<const ReportBand *, ExpressionPtr> outlineExpressions;
    // Expressions evaluated once but kept for the whole pass: the context remembers columns
    // by the expression's address, which a freed one would hand to the next
    QList<ExpressionPtr> keptExpressions;
};

ReportPreparer::ReportPreparer(const ReportDataSources &sources)
    : m_sources(sources), m_now(QDateTime::currentDateTime())
{}

ReportPreparer::~ReportPreparer() = default;

bool ReportPreparer::usesTotalPages(const ReportTemplate &report)
{
    for (const ReportPage &page : report.pages) {
        for (const ReportObject &o : page.objects) {
            if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                return true;
        }
        for (const ReportBand &band : page.bands) {
            for (const ReportObject &o : band.objects) {
                if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                    return true;
            }
        }
    }
    return false;
}

QString ReportPreparer::findUnconnectedDataSet(const ReportTemplate &report) const
{
    for (const QString &name : m_sources.unconnectedNames()) {
        const QRegularExpression reference(
            QStringLiteral("(^|[^A-Za-z0-9_])%1\\s*\\.").arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption);
        auto usesIn = [&](const QString &text) { return text.contains(reference); };
        for (const ReportPage &page : report.pages) {
            for (const ReportObject &o : page.objects) {
                if (usesIn(o.text))
                    return name;
            }
            for (const ReportBand &band : page.bands) {
                if (band.dataSetName.compare(name, Qt::CaseInsensitive) == 0 ||
                    usesIn(band.condition))
                    return name;
                for (const ReportObject &o : band.objects) {
                    if (usesIn(o.text))
                        return name;
                }
            }
        }
    }
    return {};
}

PreparedReport ReportPreparer::prepare(const ReportTemplate &report)
{
    PreparedReport result;
    const QString unconnected = findUnconnectedDataSet(report);
    if (!unconnected.isEmpty()) {
        result.error = QStringLiteral("\"%1\" veri kümesi veriye bağlı değil; rapor hazırlanamadı.")
                           .arg(unconnected);
        return result;
    }
    const bool twice = usesTotalPages(report);
    result = runPass(report, 0, !twice);
    if (result.ok() && twice) {
        const int totalPages = int(result.pages.size());
        // The first pass's pages go before the second's are made
        result = PreparedReport();
        result = runPass(report, totalPages, true);
    }
    return result;
}

QList<QPair<QString, QString>> ReportPreparer::variables(const ReportTemplate &report)
{
    QList<QPair<QString, QString>> out;
    for (const XmlNode &section : report.sections) {
        if (section.name.compare(QLatin1String("Variables"), Qt::CaseInsensitive) != 0)
            continue;
        // Items without a value are the headings the variables are grouped under
        for (const XmlNode &item : section.children) {
            const QString value = item.attribute(QStringLiteral("Value"));
            if (!value.trimmed().isEmpty())
                out.append({item.attribute(QStringLiteral("Name")), value});
        }
    }
    return out;
}

PreparedReport ReportPreparer::runPass(const ReportTemplate &report, int totalPages, bool final)
{
    PreparedReport out;
    if (final && m_finalPass)
        m_finalPass(out);
    m_pass = std::make_unique<Pass>(m_sources, out);
    Pass &p = *m_pass;
    p.context.setNow(m_now);
    p.context.setTotalPages(totalPages);

    for (const auto &[name, value] : variables(report)) {
        if (ExpressionPtr e = ExpressionParser::parse(value, nullptr))
            p.context.setVariable(name, e);
    }
    static const QRegularExpression emptyScript(QStringLiteral("^\\s*(begin\\s*end\\.?)?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!emptyScript.match(report.scriptText).hasMatch())
        out.warnings.append(QStringLiteral("Rapor betiği desteklenmiyor, yok sayıldı."));

    for (const ReportPage &page : report.pages) {
        preparePage(page);
        if (p.cancelled)
            break;
    }
    out.warnings += p.context.takeWarnings();
    out.warnings += p.layouter.takeWarnings();
    ReportLimits::shortenWarnings(out.warnings);
    out.warnings.removeDuplicates();
    if (!out.pages.error().isEmpty())
        out.error = out.pages.error();
    else if (p.cancelled)
        out.error = QStringLiteral("Rapor hazırlama iptal edildi.");
    m_pass.reset();
    return out;
}

void ReportPreparer::preparePage(const ReportPage &page)
{
    Pass &p = *m_pass;
    p.page = &page;
    p.structure = ReportStructure::build(page);
    p.result.warnings += p.structure.warnings;
    p.completedRanges.clear();

    double width = page.paperWidth, height = page.paperHeight;
    // Some files keep portrait measures with a landscape orientation
    if (page.landscape && width < height)
        std::swap(width, height);
    PageComposer::Geometry g;
    g.pageWidth = ReportUnits::fromMm(width);
    g.pageHeight = ReportUnits::fromMm(height);
    g.left = ReportUnits::fromMm(qBound(0.0, page.leftMargin, width / 2));
    g.right = ReportUnits::fromMm(qBound(0.0, page.rightMargin, width / 2));
    g.top = ReportUnits::fromMm(qBound(0.0, page.topMargin, height / 2));
    g.bottom = ReportUnits::fromMm(qBound(0.0, page.bottomMargin, height / 2));
    p.composer.setGeometry(g);
    p.layouter.setPageContentHeight(g.pageHeight - g.top - g.bottom);
    p.composer.setFooterReserve(p.structure.pageFooter ? p.structure.pageFooter->height : 0);

    p.firstPageOfDesign = p.composer.pageCount() + 1;
    startPage();
    for (const ReportStructure::DataBlock &block : p.structure.blocks) {
        processBlock(block);
        if (p.cancelled)
            return;
    }
    if (p.structure.summary) {
        Scope scope;
        scope.ranges = p.completedRanges;
        if (!p.structure.blocks.isEmpty())
            scope.defaultBand = p.structure.blocks.first().data->name;
        printBand(*p.structure.summary, scope);
    }
    finishPage(true);
}

ReportPreparer::Scope ReportPreparer::blockScope(const ReportStructure::DataBlock &block, int first,
                                                 int count) const
{
    Scope scope;
    scope.ranges = m_pass->completedRanges;
    AggregateRange range;
    range.source = m_sources.find(block.data->dataSetName);
    range.first = first;
    range.count = count;
    scope.ranges.insert(block.data->name.toLower(), range);
    scope.defaultBand = block.data->name;
    return scope;
}

ReportPreparer::Scope ReportPreparer::pageScope() const
{
    Scope scope;
    scope.ranges = m_pass->pageRanges;
    if (!m_pass->structure.blocks.isEmpty())
        scope.defaultBand = m_pass->structure.blocks.first().data->name;
    return scope;
}

QVariantList ReportPreparer::groupKeys(const ReportBand &groupHeader, ReportDataSource *source,
                                       int rows)
{
    Pass &p = *m_pass;
    QVariantList keys;
    keys.reserve(rows);
    QString error;
    const QString condition = groupHeader.condition.trimmed();
    ExpressionPtr e = condition.isEmpty() ? nullptr : ExpressionParser::parse(condition, &error);
    if (!e && !condition.isEmpty())
        p.result.warnings.append(error);
    if (e)
        p.keptExpressions.append(e);
    for (int r = 0; r < rows; ++r) {
        p.context.setRow(source, r);
        keys.append(e ? p.evaluator.evaluate(*e) : QVariant());
    }
    return keys;
}

void ReportPreparer::processBlock(const ReportStructure::DataBlock &block)
{
    Pass &p = *m_pass;
    const ReportBand &data = *block.data;
    ReportDataSource *source = nullptr;
    int rows = 0;
    if (!data.dataSetName.isEmpty()) {
        source = m_sources.find(data.dataSetName);
        if (source)
            rows = source->rowCount();
        else
            p.result.warnings.append(
                QStringLiteral("\"%1\" veri kümesi programda yok; \"%2\" bandı satır basmadı.")
                    .arg(data.dataSetName, data.name));
    } else {
        rows = data.rowCount;
    }
    const Scope full = blockScope(block, 0, rows);
    if (rows == 0 && !data.printIfDetailEmpty) {
        // An empty list still counts: its totals read 0, not an unknown band
        p.completedRanges.insert(data.name.toLower(), full.ranges.value(data.name.toLower()));
        return;
    }

    GroupTracker groups;
    QList<QVariantList> keys;
    for (const ReportBand *g : block.groupHeaders)
        keys.append(groupKeys(*g, source, rows));
    groups.setKeys(keys, rows);
    const int levels = groups.levels();

    p.activeBlock = &block;
    p.activeScope = full;
    p.openGroupStarts = QList<int>(levels, 0);
    p.openGroupEnds = QList<int>(levels, -1);
    p.openGroupScopes = QList<Scope>(levels);
    if (rows > 0)
        p.context.setRow(source, 0);
    if (block.header) {
        keepWithNext(*block.header, data);
        printBand(*block.header, full);
    }

    int line = 0;
    for (int r = 0; r < rows && !p.cancelled; ++r) {
        const int changed = groups.changedLevel(r);
        if (r > 0 && changed >= 0) {
            p.context.setRow(source, r - 1);
            for (int level = levels - 1; level >= changed; --level) {
                if (block.groupFooters[level])
                    printBand(
                        *block.groupFooters[level],
                        blockScope(block, p.openGroupStarts[level], r - p.openGroupStarts[level]));
                p.openGroupEnds[level] = -1;
            }
        }
        p.context.setRow(source, r);
        if (changed >= 0) {
            for (int level = changed; level < levels; ++level) {
                const ReportBand &header = *block.groupHeaders[level];
                // Page breaks come before the group counts as open, so it is not reprinted
                if (header.startNewPage && r > 0 && !p.composer.atContentTop())
                    newPage();
                keepWithNext(header, data);
                const int end = groups.groupEnd(level, r);
                p.openGroupStarts[level] = r;
                p.openGroupEnds[level] = end;
                p.openGroupScopes[level] = blockScope(block, r, end - r + 1);
                printBand(header, p.openGroupScopes[level]);
            }
            line = 0;
        }
        p.context.setLineNumber(++line);
        if (data.startNewPage && r > 0 && !p.composer.atContentTop())
            newPage();
        printBand(data, full);
        AggregateRange &onPage = p.pageRanges[data.name.toLower()];
        if (onPage.count == 0) {
            onPage.source = source;
            onPage.first = r;
        }
        onPage.count = r - onPage.first + 1;
    }
    if (rows > 0)
        p.context.setRow(source, rows - 1);
    for (int level = levels - 1; level >= 0; --level) {
        if (block.groupFooters[level] && rows > 0)
            printBand(*block.groupFooters[level],
                      blockScope(block, p.openGroupStarts[level], rows - p.openGroupStarts[level]));
    }
    p.activeBlock = nullptr;
    if (block.footer)
        printBand(*block.footer, full);
    p.completedRanges.insert(data.name.toLower(), full.ranges.value(data.name.toLower()));
}

void ReportPreparer::keepWithNext(const ReportBand &band, const ReportBand &next)
{
    // A header alone at the foot of a page, its first row on the next, reads badly
    Pass &p = *m_pass;
    if (!p.composer.atContentTop() && !p.composer.fits(band.height + next.height))
        newPage();
}

void ReportPreparer::applyScope(const Scope &scope)
{
    m_pass->context.setAggregateRanges(scope.ranges, scope.defaultBand);
}

void ReportPreparer::printInPlace(const ReportBand &band, const Scope &scope)
{
    Pass &p = *m_pass;
    applyScope(scope);
    const BandInstance instance = p.layouter.layout(band);
    p.composer.place(instance, p.composer.geometry().left + band.left);
}

void ReportPreparer::printBand(const ReportBand &band, const Scope &scope)
{
    Pass &p = *m_pass;
    if (p.cancelled)
        return;
    applyScope(scope);
    BandInstance instance = p.layouter.layout(band);
    if (!p.composer.fits(instance.height) && !p.composer.atContentTop()) {
        newPage();
        applyScope(scope);
        instance = p.layouter.layout(band);
    }
    if (!p.composer.fits(instance.height) && !p.warnedOversize) {
        p.warnedOversize = true;
        p.result.warnings.append(
            QStringLiteral("\"%1\" bandı sayfaya sığmıyor; taşan kısmı kesildi.").arg(band.name));
    }
    const double top = p.composer.currentY();
    p.composer.place(instance, p.composer.geometry().left + band.left);
    if (band.kind == ReportBand::Kind::GroupHeader)
        addOutlineEntry(band, top);
}

void ReportPreparer::addOutlineEntry(const ReportBand &header, double top)
{
    Pass &p = *m_pass;
    QString written;
    for (const XmlAttribute &a : header.extraAttributes) {
        if (a.name.compare(QLatin1String("OutlineText"), Qt::CaseInsensitive) == 0)
            written = a.value.trimmed();
    }
    if (written.isEmpty() || !p.activeBlock)
        return;
    auto cached = p.outlineExpressions.find(&header);
    if (cached == p.outlineExpressions.end()) {
        QString source = written;
        if (source.startsWith(u'[') && source.endsWith(u']'))
            source = source.mid(1, source.size() - 2);
        QString error;
        cached = p.outlineExpressions.insert(&header, ExpressionParser::parse(source, &error));
    }
    OutlineEntry entry;
    entry.text = cached.value() ? ExpressionEvaluator::toText(p.evaluator.evaluate(*cached.value()))
                                : written;
    entry.level = qMax(0, int(p.activeBlock->groupHeaders.indexOf(&header)));
    entry.page = p.composer.pageCount() - 1;
    entry.top = top;
    p.result.outline.append(entry);
}

void ReportPreparer::startPage()
{
    Pass &p = *m_pass;
    p.composer.beginPage();
    const int pageNumber = p.composer.pageCount();
    p.context.setPageNumber(pageNumber);
    p.pageRanges.clear();
    const ReportStructure &s = p.structure;
    const bool first = pageNumber == p.firstPageOfDesign;
    const auto &g = p.composer.geometry();

    if (!p.page->objects.isEmpty())
        p.composer.placeItems(p.layouter.layoutObjects(p.page->objects), g.left, g.top);

    const Scope none;
    if (first && s.title && p.page->titleBeforeHeader)
        printInPlace(*s.title, none);
    if (s.pageHeader && (!first || s.pageHeader->printOnFirstPage))
        printInPlace(*s.pageHeader, none);
    if (first && s.title && !p.page->titleBeforeHeader)
        printInPlace(*s.title, none);
    if (s.columnHeader)
        printInPlace(*s.columnHeader, none);
    if (p.activeBlock && !first) {
        if (p.activeBlock->header && p.activeBlock->header->reprintOnNewPage)
            printInPlace(*p.activeBlock->header, p.activeScope);
        for (int level = 0; level < p.activeBlock->groupHeaders.size(); ++level) {
            const ReportBand *header = p.activeBlock->groupHeaders[level];
            if (header->reprintOnNewPage && p.openGroupEnds.value(level, -1) >= 0)
                printInPlace(*header, p.openGroupScopes[level]);
        }
    }
    p.composer.markContentTop();
}

void ReportPreparer::finishPage(bool last)
{
    Pass &p = *m_pass;
    const ReportBand *footer = p.structure.pageFooter;
    const bool first = p.composer.pageCount() == p.firstPageOfDesign;
    if (footer && (!last || footer->printOnLastPage) && (!first || footer->printOnFirstPage)) {
        applyScope(pageScope());
        const BandInstance instance = p.layouter.layout(*footer);
        const auto &g = p.composer.geometry();
        p.composer.placeAt(instance, g.left + footer->left,
                           g.pageHeight - g.bottom - instance.height);
    }
    // A page that could not be kept ends the report rather than leaving it silently short
    if (!p.result.pages.error().isEmpty() || (m_progress && !m_progress(p.composer.pageCount())))
        p.cancelled = true;
}

void ReportPreparer::newPage()
{
    finishPage(false);
    startPage();
}
