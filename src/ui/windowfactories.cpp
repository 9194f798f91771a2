#include "windowfactories.h"

#include <QHash>

namespace WindowFactories {

namespace {
QHash<int, Factory> &factories()
{
    static QHash<int, Factory> f;
    return f;
}
} // namespace

void set(AnaFormWindow window, Factory factory)
{
    factories().insert(int(window), std::move(factory));
}

Factory get(AnaFormWindow window)
{
    return factories().value(int(window));
}

void clear()
{
    factories().clear();
}

} // namespace WindowFactories
