/*
 * Dialog for editing a memo's text. The left side holds a monospace editor with a result line
 * below it. The right side holds a tree of insertable items: data fields grouped by data set,
 * system variables, the report's variables and the evaluator's functions. Double-clicking an item
 * inserts its stored expression at the cursor, wrapped in the memo's delimiters unless the cursor
 * already sits inside an expression. setText supplies the text and delimiters. The Denetle button
 * runs check, which reports unclosed brackets, splitting problems and unknown functions or
 * variables; checkText shows the outcome in green or red.
 */
#include "MemoEditorDialog.h"

#include "ExpressionEvaluator.h"
#include "MemoTextExpander.h"
#include "ReportExpressionContext.h"
#include "ReportPreparer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {
// Holds the text a leaf inserts; branch and data-set items carry none, so double-clicking them
// inserts nothing.
enum Role { InsertRole = Qt::UserRole + 1 };

QTreeWidgetItem *branch(QTreeWidget *tree, const QString &name)
{
    auto *item = new QTreeWidgetItem(tree, {name});
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    return item;
}

QTreeWidgetItem *leaf(QTreeWidgetItem *parent, const QString &name, const QString &insert,
                      const QString &tip = QString())
{
    auto *item = new QTreeWidgetItem(parent, {name});
    item->setData(0, InsertRole, insert);
    if (!tip.isEmpty())
        item->setToolTip(0, tip);
    return item;
}

// Splits "open,close" at the first comma, so "<%,%>" gives "<%" and "%>". A missing comma, a
// leading comma (empty opening) or a trailing comma (empty closing) all fall back to square
// brackets.
QPair<QString, QString> delimitersOf(const QString &delimiters)
{
    const qsizetype comma = delimiters.indexOf(QLatin1Char(','));
    if (comma <= 0 || comma + 1 >= delimiters.size())
        return {QStringLiteral("["), QStringLiteral("]")};
    return {delimiters.left(comma), delimiters.mid(comma + 1)};
}
} // namespace

MemoEditorDialog::MemoEditorDialog(const ReportTemplate &report,
                                   const QHash<QString, QStringList> &columns, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Metin Düzenleyici"));
    resize(820, 520);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QPlainTextEdit(left);
    m_edit->setObjectName(QStringLiteral("text"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_edit->setFont(mono);
    leftLayout->addWidget(m_edit, 1);
    m_result = new QLabel(left);
    m_result->setObjectName(QStringLiteral("checkResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leftLayout->addWidget(m_result);

    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("expressions"));
    m_tree->setHeaderHidden(true);

    QTreeWidgetItem *fields = branch(m_tree, fieldsBranch());
    // Data sets are listed in sorted order, and each column inserts as set."column", so column
    // Total of set Orders becomes Orders."Total".
    QStringList sets = columns.keys();
    sets.sort();
    for (const QString &set : sets) {
        auto *setItem = new QTreeWidgetItem(fields, {set});
        for (const QString &column : columns.value(set))
            leaf(setItem, column, QStringLiteral("%1.\"%2\"").arg(set, column));
    }
    QTreeWidgetItem *system = branch(m_tree, systemBranch());
    for (const auto &v : ReportExpressionContext::systemVariables())
        leaf(system, v.name, v.name, v.description);
    QTreeWidgetItem *variables = branch(m_tree, variablesBranch());
    // Report variables insert as <name> with their value as tooltip; their names are also kept for
    // check.
    for (const auto &[name, value] : ReportPreparer::variables(report)) {
        leaf(variables, name, QStringLiteral("<%1>").arg(name), value);
        m_variables.append(name);
    }
    QTreeWidgetItem *functions = branch(m_tree, functionsBranch());
    for (const auto &f : ExpressionEvaluator::functions())
        leaf(functions, f.usage, f.usage);
    m_tree->expandItem(fields);
    m_tree->expandItem(system);
    m_tree->expandItem(variables);
    m_tree->expandItem(functions);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { insert(item); });

    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    QPushButton *checkButton =
        buttons->addButton(QStringLiteral("Denetle"), QDialogButtonBox::ActionRole);
    checkButton->setObjectName(QStringLiteral("check"));
    connect(checkButton, &QPushButton::clicked, this, [this] { checkText(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

void MemoEditorDialog::setText(const QString &text, const QString &delimiters)
{
    m_edit->setPlainText(text);
    m_edit->moveCursor(QTextCursor::End);
    m_delimiters = delimiters;
}

QString MemoEditorDialog::text() const
{
    return m_edit->toPlainText();
}

// Searches the whole tree by exact text and returns the first match whose top-level branch has the
// given name, skipping the branch item itself; returns nullptr when nothing matches.
QTreeWidgetItem *MemoEditorDialog::item(const QString &branchName, const QString &name) const
{
    const QList<QTreeWidgetItem *> found =
        m_tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *i : found) {
        QTreeWidgetItem *top = i;
        while (top->parent())
            top = top->parent();
        if (top->text(0) == branchName && top != i)
            return i;
    }
    return nullptr;
}

QString MemoEditorDialog::insertion(const QTreeWidgetItem *item)
{
    return item ? item->data(0, InsertRole).toString() : QString();
}

void MemoEditorDialog::insert(const QTreeWidgetItem *item)
{
    const QString expression = insertion(item);
    if (expression.isEmpty())
        return;
    const auto [open, close] = delimitersOf(m_delimiters);
    QTextCursor cursor = m_edit->textCursor();
    // Inside an expression already begun, the item goes in without brackets of its own
    const QString before = m_edit->toPlainText().left(cursor.position());
    const bool inside =
        before.lastIndexOf(open) > before.lastIndexOf(close) && before.lastIndexOf(open) >= 0;
    cursor.insertText(inside ? expression : open + expression + close);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
}

QStringList MemoEditorDialog::check(const QString &text, const QString &delimiters,
                                    const QStringList &reportVariables)
{
    QStringList problems;
    const auto [open, close] = delimitersOf(delimiters);
    // An opening bracket with no closing one prints as written; the user meant otherwise
    if (text.lastIndexOf(open) > text.lastIndexOf(close))
        problems.append(QStringLiteral("Kapanmayan '%1'.").arg(open));
    // The first split only gathers its problems into the list; the second, given no list, returns
    // the segments to walk.
    MemoTextExpander::split(text, delimiters, &problems);
    const QList<MemoTextExpander::Segment> parts =
        MemoTextExpander::split(text, delimiters, nullptr);
    // Known names are compared in lowercase. A name also counts as known when the same name
    // followed by '#' is known.
    QSet<QString> known;
    for (const auto &v : ReportExpressionContext::systemVariables())
        known.insert(v.name.toLower());
    for (const QString &v : reportVariables)
        known.insert(v.toLower());
    // Held in a std::function so the lambda can call itself on each child.
    std::function<void(const ExpressionNode &, bool)> walk = [&](const ExpressionNode &n,
                                                                 bool bandArgument) {
        if (n.kind == ExpressionNode::Kind::Call && !ExpressionEvaluator::isKnownFunction(n.name))
            problems.append(QStringLiteral("Bilinmeyen işlev: %1").arg(n.name));
        // Aggregates name their band as a plain word; it is no variable
        if (n.kind == ExpressionNode::Kind::Variable && !bandArgument &&
            !known.contains(n.name.toLower()) &&
            !known.contains(n.name.toLower() + QLatin1Char('#')))
            problems.append(QStringLiteral("Bilinmeyen değişken: %1").arg(n.name));
        // For aggregate calls, the second argument, or every argument of COUNT, is the band word
        // and skips the variable test. The flag reaches that child only, not the child's own
        // children. For example, SUM(x, MasterData1) checks x but not MasterData1.
        const bool aggregate = n.kind == ExpressionNode::Kind::Call &&
                               ExpressionEvaluator::isAggregateFunction(n.name);
        for (size_t i = 0; i < n.children.size(); ++i)
            walk(*n.children[i], aggregate && (i == 1 || n.name == QLatin1String("COUNT")));
    };
    for (const MemoTextExpander::Segment &s : parts) {
        if (s.expression)
            walk(*s.expression, false);
    }
    // An unknown name used several times is reported only once.
    problems.removeDuplicates();
    return problems;
}

bool MemoEditorDialog::checkText()
{
    // Checks against the report variable names gathered when the tree was built.
    const QStringList problems = check(text(), m_delimiters, m_variables);
    if (problems.isEmpty()) {
        m_result->setStyleSheet(QStringLiteral("color:#1B6E20;"));
        m_result->setText(QStringLiteral("İfadeler doğru."));
    } else {
        m_result->setStyleSheet(QStringLiteral("color:#B00020;"));
        m_result->setText(problems.join(QLatin1Char('\n')));
    }
    return problems.isEmpty();
}

QString MemoEditorDialog::checkResult() const
{
    return m_result->text();
}
