#pragma once
// Private to the Firebird layer: the only place that includes the client's headers.

#include "fberror.h"

#include <firebird/Interface.h>

#include <QString>
#include <memory>

namespace fb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns the engine's status into our exception, keeping its formatted text and SQL code.
[[noreturn]] void rethrow(const Firebird::FbException &e);

// One throwing status per call chain, disposed when the chain ends.
class Status
{
public:
    Status() : m_wrapper(master()->getStatus()) {}
    ~Status() { m_wrapper.dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

struct Releaser
{
    template <typename T> void operator()(T *p) const
    {
        if (!p)
            return;
        // Reference-counted interfaces are released, disposable ones disposed.
        if constexpr (requires { p->release(); })
            p->release();
        else
            p->dispose();
    }
};

template <typename T> using Ref = std::unique_ptr<T, Releaser>;

} // namespace fb::detail
