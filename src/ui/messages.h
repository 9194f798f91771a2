#pragma once

#include "oturum.h"

#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>

// Every message box of the program goes through here, so tests can answer them.
namespace Messages {

inline const QString kProgramTitle = QStringLiteral("Kavro Ardemo 4.0.2");

struct Shown
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // What Enter answers; none set: the box's own choice.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Under the text, smaller: whom or what the question is about.
    QString about = {};
};

using Answerer = std::function<QMessageBox::StandardButton(const Shown &)>;

// While an answerer is installed no box appears: it is asked instead.
void setAnswerer(Answerer answerer);

// The width a window needs for the window manager to show its whole title, with the title
// bar's buttons beside it.
int titleWidth(const QString &title);
// Widens a message box, before it is shown, to its title's width: a box as narrow as a short
// text gets its title cut.
void fitTitle(QMessageBox *box);

// `buttonTexts` names buttons whose standard text does not say what they do.
QMessageBox::StandardButton
show(QWidget *parent, const QString &text, const QString &caption, QMessageBox::Icon icon,
     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
     const QList<std::pair<QMessageBox::StandardButton, QString>> &buttonTexts = {});

void warning(QWidget *parent, const QString &text,
             const QString &caption = QStringLiteral("Uyarı"));
void information(QWidget *parent, const QString &text,
                 const QString &caption = QStringLiteral("Bilgi"));
// A completion notice in a plain box titled with the program's title.
void notice(QWidget *parent, const QString &text);
// Yes/No question; true on Yes. No is the default, so Enter never says Yes to a question that
// deletes or discards something.
bool ask(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Onay"),
         QMessageBox::Icon icon = QMessageBox::Question,
         QMessageBox::StandardButton defaultButton = QMessageBox::No);

// The same question with the record it is about named under it.
bool askAbout(QWidget *parent, const QString &text, const QString &about,
              const QString &caption = QStringLiteral("Onay"),
              QMessageBox::Icon icon = QMessageBox::Question,
              QMessageBox::StandardButton defaultButton = QMessageBox::No);

// The global error box: a short Turkish sentence, the engine's or system's text under it,
// captioned with the program's title.
void error(QWidget *parent, const QString &sentence, const QString &detail = QString());

// Said instead of the caller's sentence when another desk holds the same record: the clerk
// can do nothing but wait for the other desk to save and try again.
inline const QString kKilitCakismasi = QStringLiteral(
    "Kilit çakışması: bu kaydı şu anda başka bir masa değiştiriyor. Değişiklik yapılmadı; o "
    "masa kaydettikten sonra listeyi yenileyip yeniden deneyin.");
// True for the engine's refusal to touch a record another open transaction changed.
bool isLockConflict(const std::exception &e);
// The one way a database failure is put into words, by the global handler and by every
// window: a lock conflict is named as such, anything else gets the caller's sentence; the
// engine's text goes under it.
void databaseError(QWidget *parent, const QString &sentence, const std::exception &e);

// Attaches the program's connections again and reads its lists anew; returns the reason when
// that fails, empty on success. The program installs one at its start.
using Reconnector = std::function<QString()>;
void setReconnector(Reconnector reconnector);

// Said, with "Yeniden Bağlan" (Retry) and "Kapat" (Close), when the connection to the database
// server is gone; the engine's text goes under it.
inline const QString kBaglantiKoptu = QStringLiteral(
    "Sunucu bağlantısı koptu. Ağ ya da sunucu yeniden çalışınca \"Yeniden Bağlan\" ile devam "
    "edin; kaydedilmemiş bilgiler penceresinde duruyor, bağlandıktan sonra yeniden kaydedin.");
inline const QString kYenidenBaglan = QStringLiteral("Yeniden Bağlan");
inline const QString kBaglantiKuruldu =
    QStringLiteral("Sunucuya yeniden bağlanıldı; listeler yeniden okundu.");

// For commands that need a right: true when the signed-in user has it, otherwise shows
// "Bu işlem için yetkiniz bulunmamaktadır." and returns false.
bool yetkili(QWidget *parent, Yetki yetki);

// Records what was shown and answers from a script, for tests.
class ScriptedAnswers
{
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    // Answers given in order; when they run out, the first of OK, Yes, No and Cancel the box
    // offers (what Enter would answer is in Shown::defaultButton).
    void push(QMessageBox::StandardButton answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<Shown> m_shown;
};

} // namespace Messages
