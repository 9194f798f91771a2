#include "platformservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrlQuery>
#include <QWidget>

#include <optional>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace PlatformServices {

void openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void openMail(const QString &address, const QString &subject)
{
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    QDesktopServices::openUrl(url);
}

void openFolder(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::toNativeSeparators(path)));
}

namespace {
// Only a real X11 session: under the offscreen platform (tests) the keyboard is left alone.
Display *openDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return XOpenDisplay(nullptr);
}
} // namespace

namespace {

class X11CapsLock : public CapsLock
{
public:
    bool isOn() override
    {
        Display *d = openDisplay();
        if (!d)
            return false;
        XkbStateRec st;
        const bool on =
            XkbGetState(d, XkbUseCoreKbd, &st) == Success && (st.locked_mods & LockMask);
        XCloseDisplay(d);
        return on;
    }
    void setOn(bool on) override
    {
        Display *d = openDisplay();
        if (!d)
            return;
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
        XFlush(d);
        XCloseDisplay(d);
    }
};

X11CapsLock x11CapsLock;
CapsLock *capsLock = &x11CapsLock;
// What the keyboard had before the program lit Caps Lock; empty once given back.
std::optional<bool> capsLockFound;

} // namespace

void setCapsLock(CapsLock *c)
{
    capsLock = c ? c : &x11CapsLock;
    capsLockFound.reset();
}

bool isCapsLockOn()
{
    return capsLock->isOn();
}

void switchCapsLockOn()
{
    const bool on = capsLock->isOn();
    if (!capsLockFound)
        capsLockFound = on;
    if (!on)
        capsLock->setOn(true);
}

void restoreCapsLock()
{
    if (!capsLockFound)
        return;
    const bool found = *capsLockFound;
    capsLockFound.reset();
    if (capsLock->isOn() != found)
        capsLock->setOn(found);
}

QRect workArea(const QWidget *widget)
{
    QScreen *screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace PlatformServices
