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

// Caps Lock is only reachable under X11; elsewhere these report off and do nothing.
bool isCapsLockOn();
// Switches it on when it is off; an already lit Caps Lock stays on.
void switchCapsLockOn();

// The screen of the widget less the task bars and panels.
QRect workArea(const QWidget *widget = nullptr);
// Covers the work area with the window's frame.
void placeOnWorkArea(QWidget *window);

} // namespace PlatformServices
