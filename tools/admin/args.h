#pragma once

#include <QHash>
#include <QStringList>

// Command-line words split into positional words and `--name value` options.
struct Args
{
    QStringList positional;
    QHash<QString, QString> options; // "--x" with a value
    QStringList flags;               // "--x" without a value

    // `withValue` names the options that take a value; anything else starting with "--"
    // is a flag.
    static Args parse(const QStringList &words, const QStringList &withValue)
    {
        Args a;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (w.startsWith(QLatin1String("--")) && withValue.contains(w.mid(2))) {
                a.options.insert(w.mid(2), i + 1 < words.size() ? words[++i] : QString());
            } else if (w.startsWith(QLatin1String("--"))) {
                a.flags << w.mid(2);
            } else {
                a.positional << w;
            }
        }
        return a;
    }
};
