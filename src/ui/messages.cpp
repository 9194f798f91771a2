#include "messages.h"

#include "storeerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>

namespace Messages {

namespace {
Answerer &answerer()
{
    static Answerer a;
    return a;
}

Reconnector &reconnector()
{
    static Reconnector r;
    return r;
}

// Asks until the connection is back or the clerk closes the box; the command that failed
// stays failed either way, and its window keeps what was typed for another try.
void connectionLost(QWidget *parent, const QString &detail)
{
    QString reason = detail;
    for (;;) {
        const QMessageBox::StandardButton answer = show(
            parent, kBaglantiKoptu + QStringLiteral("\n\n") + reason, kProgramTitle,
            QMessageBox::Critical, QMessageBox::Retry | QMessageBox::Close, QMessageBox::Retry,
            {{QMessageBox::Retry, kYenidenBaglan}, {QMessageBox::Close, QStringLiteral("Kapat")}});
        if (answer != QMessageBox::Retry)
            return;
        reason = reconnector()();
        if (reason.isEmpty()) {
            information(parent, kBaglantiKuruldu);
            return;
        }
    }
}
} // namespace

void setReconnector(Reconnector r)
{
    reconnector() = std::move(r);
}

int titleWidth(const QString &title)
{
    // Title bars use a bold face, often a size larger than the window's.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    const QFontMetrics fm(font);
    const int button = fm.height() + 10;
    return fm.horizontalAdvance(title) + 4 * button + 24;
}

void fitTitle(QMessageBox *box)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    // A box shown again keeps the room it was given.
    if (box->property("ardemoTitleLayout").value<QObject *>() == grid)
        return;
    box->setProperty("ardemoTitleLayout", QVariant::fromValue<QObject *>(grid));
    grid->addItem(new QSpacerItem(titleWidth(box->windowTitle()), 0, QSizePolicy::Fixed,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

namespace {
QMessageBox::StandardButton
showBox(QWidget *parent, const Shown &s,
        const QList<std::pair<QMessageBox::StandardButton, QString>> &buttonTexts = {})
{
    if (answerer())
        return answerer()(s);
    // Texts may break lines with a bare carriage return, as the program's messages do.
    QString shown = s.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QMessageBox box(s.icon, s.caption, shown, s.buttons, parent);
    if (!s.about.isEmpty())
        box.setInformativeText(s.about);
    if (s.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(s.defaultButton);
    for (const auto &[button, buttonText] : buttonTexts) {
        if (QAbstractButton *b = box.button(button))
            b->setText(buttonText);
    }
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

QMessageBox::StandardButton
show(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon,
     QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
     const QList<std::pair<QMessageBox::StandardButton, QString>> &buttonTexts)
{
    return showBox(parent, Shown{text, caption, icon, buttons, defaultButton}, buttonTexts);
}

void warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, text, caption, QMessageBox::Warning);
}

void information(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, text, caption, QMessageBox::Information);
}

void notice(QWidget *parent, const QString &text)
{
    show(parent, text, kProgramTitle, QMessageBox::NoIcon);
}

bool askAbout(QWidget *parent, const QString &text, const QString &about, const QString &caption,
              QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    return showBox(parent, Shown{text, caption, icon, QMessageBox::Yes | QMessageBox::No,
                                 defaultButton, about}) == QMessageBox::Yes;
}

bool ask(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon,
         QMessageBox::StandardButton defaultButton)
{
    return show(parent, text, caption, icon, QMessageBox::Yes | QMessageBox::No, defaultButton) ==
           QMessageBox::Yes;
}

void error(QWidget *parent, const QString &sentence, const QString &detail)
{
    const QString text = detail.isEmpty() ? sentence : sentence + QStringLiteral("\n\n") + detail;
    show(parent, text, kProgramTitle, QMessageBox::Critical);
}

bool isLockConflict(const std::exception &e)
{
    const auto *se = dynamic_cast<const StoreError *>(&e);
    return se && se->isLockConflict();
}

void databaseError(QWidget *parent, const QString &sentence, const std::exception &e)
{
    const auto *se = dynamic_cast<const StoreError *>(&e);
    const QString detail = se ? se->message() : QString::fromUtf8(e.what());
    if (se && se->isConnectionLost() && reconnector()) {
        connectionLost(parent, detail);
        return;
    }
    error(parent, isLockConflict(e) ? kKilitCakismasi : sentence, detail);
}

bool yetkili(QWidget *parent, Yetki yetki)
{
    if (Oturum::izinVar(yetki))
        return true;
    warning(parent, QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    return false;
}

ScriptedAnswers::ScriptedAnswers()
{
    setAnswerer([this](const Shown &s) {
        m_shown.append(s);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            if (s.buttons.testFlag(b))
                return b;
        }
        return QMessageBox::NoButton;
    });
}

ScriptedAnswers::~ScriptedAnswers()
{
    setAnswerer({});
}

} // namespace Messages
