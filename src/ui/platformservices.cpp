#include "platformservices.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrlQuery>
#include <QWidget>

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

bool isCapsLockOn()
{
    Display *d = openDisplay();
    if (!d)
        return false;
    XkbStateRec st;
    const bool on = XkbGetState(d, XkbUseCoreKbd, &st) == Success && (st.locked_mods & LockMask);
    XCloseDisplay(d);
    return on;
}

void switchCapsLockOn()
{
    Display *d = openDisplay();
    if (!d)
        return;
    XkbStateRec st;
    if (XkbGetState(d, XkbUseCoreKbd, &st) == Success && !(st.locked_mods & LockMask)) {
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, LockMask);
        XFlush(d);
    }
    XCloseDisplay(d);
}

QRect workArea(const QWidget *widget)
{
    QScreen *screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeOnWorkArea(QWidget *window)
{
    const QRect area = workArea(window);
    if (area.isEmpty())
        return;
    // The frame belongs inside the work area too; until the window is shown its frame size
    // is unknown, so the client area takes the whole area then and is corrected once shown.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const int extraW = frame.width() - client.width();
    const int extraH = frame.height() - client.height();
    window->move(area.topLeft());
    window->resize(area.width() - extraW, area.height() - extraH);
}

} // namespace PlatformServices
