#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each fuzz target defines the libFuzzer entry point and a few well-formed inputs to start
// mutating from. Built alone with libFuzzer (scripts/fuzz), or with the seeded random-input
// loop of fuzzloop.cpp for the test run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
QList<QByteArray> fuzzSeeds();

// A broken property: print what broke and stop, so both drivers report the input.
#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "fuzz check failed: %s (%s)\n", #cond, what);                     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
