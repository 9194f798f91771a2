#pragma once

#include "oturum.h"

#include <QMessageBox>
#include <QString>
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
};

using Answerer = std::function<QMessageBox::StandardButton(const Shown &)>;

// While an answerer is installed no box appears: it is asked instead.
void setAnswerer(Answerer answerer);

QMessageBox::StandardButton show(QWidget *parent, const QString &text, const QString &caption,
                                 QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

void warning(QWidget *parent, const QString &text,
             const QString &caption = QStringLiteral("Uyarı"));
void information(QWidget *parent, const QString &text,
                 const QString &caption = QStringLiteral("Bilgi"));
// A completion notice in a plain box titled with the program's title.
void notice(QWidget *parent, const QString &text);
// Yes/No question; true on Yes.
bool ask(QWidget *parent, const QString &text, const QString &caption = QStringLiteral("Onay"));

// The global error box: a short Turkish sentence, the engine's or system's text under it,
// captioned with the program's title.
void error(QWidget *parent, const QString &sentence, const QString &detail = QString());

// For commands that need a right: true when the signed-in user has it, otherwise shows
// "Bu işlem için yetkiniz bulunmamaktadır." and returns false.
bool yetkili(QWidget *parent, Yetki yetki);

// Records what was shown and answers from a script, for tests.
class ScriptedAnswers
{
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    // Answers given in order; when they run out, the box's default (or first) button.
    void push(QMessageBox::StandardButton answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<Shown> m_shown;
};

} // namespace Messages
