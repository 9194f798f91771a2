// A small timing harness: each case repeats, ours and the reference alternating so both see
// the same machine load, and reports medians; the table and the JSON put each beside its
// target. Nothing here asserts: a missed target is printed, not failed.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include <sys/resource.h>

namespace bench {

template <typename T> inline void doNotOptimize(const T &value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

inline double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Timing
{
    double ours = std::numeric_limits<double>::quiet_NaN();
    double reference = std::numeric_limits<double>::quiet_NaN();
    int repetitions = 0;
};

struct Target
{
    enum Kind { None, Ratio, AbsoluteMs, Megabytes } kind = None;
    double limit = 0;
    static Target none() { return {}; }
    static Target ratio(double r) { return {Ratio, r}; }
    static Target absoluteMs(double ms) { return {AbsoluteMs, ms}; }
    static Target megabytes(double mb) { return {Megabytes, mb}; }
    QString text() const
    {
        switch (kind) {
        case Ratio:
            return QStringLiteral("<= %1x").arg(limit);
        case AbsoluteMs:
            return QStringLiteral("<= %1 ms").arg(limit);
        case Megabytes:
            return QStringLiteral("<= %1 MB").arg(limit);
        default:
            return QStringLiteral("-");
        }
    }
};

struct Result
{
    QString name;
    double ours = 0;
    double reference = std::numeric_limits<double>::quiet_NaN();
    QString unit = QStringLiteral("ms");
    int repetitions = 0;
    Target target;
    QString note;

    double ratio() const { return std::isnan(reference) ? reference : ours / reference; }
    // Unknown (no target) counts as met.
    bool met() const
    {
        switch (target.kind) {
        case Target::Ratio:
            return ratio() <= target.limit;
        case Target::AbsoluteMs:
        case Target::Megabytes:
            return ours <= target.limit;
        default:
            return true;
        }
    }
};

class Run
{
public:
    explicit Run(int repetitions) : m_repetitions(std::max(1, repetitions)) {}

    // Ours alone; `setup` runs untimed before each repetition.
    Timing measure(const std::function<void()> &ours, int repetitions = 0,
                   const std::function<void()> &setup = {})
    {
        return compare(ours, {}, repetitions, setup);
    }

    // One untimed warm-up of each, then alternating timed repetitions.
    Timing compare(const std::function<void()> &ours, const std::function<void()> &reference,
                   int repetitions = 0, const std::function<void()> &setup = {})
    {
        const int n = repetitions > 0 ? std::min(repetitions, m_repetitions) : m_repetitions;
        std::vector<double> a, b;
        if (setup)
            setup();
        ours();
        if (reference)
            reference();
        for (int i = 0; i < n; ++i) {
            if (setup)
                setup();
            a.push_back(timeMs(ours));
            if (reference)
                b.push_back(timeMs(reference));
        }
        Timing t;
        t.ours = median(a);
        t.reference = median(b);
        t.repetitions = n;
        return t;
    }

    Result &add(const QString &name, const Timing &t, const Target &target)
    {
        Result r;
        r.name = name;
        r.ours = t.ours;
        r.reference = t.reference;
        r.repetitions = t.repetitions;
        r.target = target;
        m_results.push_back(r);
        fprintf(stderr, "  %s: %.1f ms\n", qPrintable(name), t.ours);
        return m_results.back();
    }

    Result &addMemory(const QString &name, double mb, double limitMb)
    {
        Result r;
        r.name = name;
        r.ours = mb;
        r.unit = QStringLiteral("MB");
        r.target = Target::megabytes(limitMb);
        m_results.push_back(r);
        return m_results.back();
    }

    void setListMedian(double ms) { m_listMedian = ms; }
    double listMedian() const { return m_listMedian; }

    void printTable() const
    {
        printf("%-46s %12s %12s %8s %12s %-5s %s\n", "case", "ours", "reference", "ratio", "target",
               "met", "note");
        for (const Result &r : m_results) {
            const QString ref = std::isnan(r.reference)
                                    ? QStringLiteral("-")
                                    : QString::number(r.reference, 'f', 1) + u' ' + r.unit;
            const QString ratio =
                std::isnan(r.ratio()) ? QStringLiteral("-") : QString::number(r.ratio(), 'f', 2);
            printf("%-46s %12s %12s %8s %12s %-5s %s\n", qPrintable(r.name),
                   qPrintable(QString::number(r.ours, 'f', 1) + u' ' + r.unit), qPrintable(ref),
                   qPrintable(ratio), qPrintable(r.target.text()), r.met() ? "yes" : "NO",
                   qPrintable(r.note));
        }
        fflush(stdout);
    }

    bool writeJson(const QString &path) const
    {
        QJsonArray cases;
        for (const Result &r : m_results) {
            QJsonObject o;
            o["case"] = r.name;
            o["unit"] = r.unit;
            o["ours"] = r.ours;
            if (!std::isnan(r.reference)) {
                o["reference"] = r.reference;
                o["ratio"] = r.ratio();
            }
            o["target"] = r.target.text();
            o["met"] = r.met();
            o["repetitions"] = r.repetitions;
            o["note"] = r.note;
            cases.append(o);
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(QJsonDocument(QJsonObject{{"cases", cases}}).toJson());
        return true;
    }

private:
    int m_repetitions;
    double m_listMedian = std::numeric_limits<double>::quiet_NaN();
    std::vector<Result> m_results;
};

} // namespace bench
