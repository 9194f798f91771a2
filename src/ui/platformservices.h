#pragma once

#include <QRect>
#include <QString>
#include <QUrl>

class QWidget;

// What the program asks of the desktop: browser, mail program, file manager, keyboard and
// screen. Failures to start an outside program are not reported.
namespace PlatformServices {

void openUrl(const QUrl &url);
void openMail(const QString &address, const QString &subject);
void openFolder(const QString &path);

// The keyboard's Caps Lock light. The program's own is X11's; tests put theirs in.
class CapsLock
{
public:
    virtual ~CapsLock() = default;
    virtual bool isOn() = 0;
    virtual void setOn(bool on) = 0;
};
// nullptr gives X11's back. Under X11 only; elsewhere it reports off and does nothing.
void setCapsLock(CapsLock *capsLock);

bool isCapsLockOn();
// Switches it on when it is off; an already lit Caps Lock stays on. The state found the first
// time is kept for restoreCapsLock().
void switchCapsLockOn();
// Puts Caps Lock back as switchCapsLockOn() found it, so the next login types as the keyboard
// is; once, and nothing when it was never switched.
void restoreCapsLock();

// The screen of the widget less the task bars and panels.
QRect workArea(const QWidget *widget = nullptr);

} // namespace PlatformServices
