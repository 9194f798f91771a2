#include "tckimlikno.h"

#include <QTextStream>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The program-wide number format; the thousands separator is never accepted.
constexpr char16_t decimalSeparator = u'.';

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Blanks around, an optional sign, digits, an optional fraction and an optional
// exponent; anything else means the text is no number. The value is kept in
// extended precision where the platform has it, so that a stray fraction
// survives until the final comparison.
std::optional<long double> toNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(text[i]))
            ++i;
        return i > start;
    };

    while (i < n && text[i] == u' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (!skipDigits())
        return std::nullopt;
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        if (!skipDigits())
            return std::nullopt;
    }
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!skipDigits())
            return std::nullopt;
    }
    const qsizetype end = i;
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;

    // Only ASCII is left between start and end; from_chars wants '.' and no '+'.
    std::string ascii = text.mid(start, end - start).toStdString();
    bool negative = false;
    if (ascii.front() == '+' || ascii.front() == '-') {
        negative = ascii.front() == '-';
        ascii.erase(0, 1);
    }
    for (char &c : ascii) {
        if (c == char(decimalSeparator))
            c = '.';
    }
    long double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return std::nullopt;
    if (!(std::fabs(value) <= std::numeric_limits<double>::max()))
        return std::nullopt;
    return negative ? -value : value;
}

// Quotient rounded towards minus infinity; C++ division truncates.
std::int32_t floorDiv10(std::int32_t b)
{
    const std::int32_t q = b / 10;
    return (b % 10 != 0 && b < 0) ? q - 1 : q;
}

} // namespace

bool TcKimlikNoKontrol(const QString &text)
{
    const std::optional<long double> converted = toNumber(text);
    if (!converted)
        return false;
    const long double v = *converted;

    const long double hundreds = std::floor(v / 100);
    if (hundreds < std::numeric_limits<std::int32_t>::min() ||
        hundreds > std::numeric_limits<std::int32_t>::max())
        return false;
    const auto b0 = static_cast<std::int32_t>(hundreds);

    // Nine digits above the last two, lowest first. On negative values the
    // remainders keep the dividend's sign, so their digits come out negative.
    int c[10] = {};
    std::int32_t b = b0;
    for (int i = 1; i <= 9; ++i) {
        c[i] = b % 10;
        b = floorDiv10(b);
    }
    const int sOdd = c[1] + c[3] + c[5] + c[7] + c[9];
    const int sEven = c[2] + c[4] + c[6] + c[8];
    const int q1 = (10 - ((3 * sOdd + sEven) % 10)) % 10;
    const int q2 = (10 - ((3 * (sEven + q1) + sOdd) % 10)) % 10;

    const long double expected = static_cast<long double>(b0) * 100 + 10 * q1 + q2;
    return v == expected;
}

int tcknCommand(const QString &text, QTextStream &out)
{
    const bool valid = TcKimlikNoKontrol(text);
    out << (valid ? QStringLiteral("geçerli") : QStringLiteral("geçersiz")) << '\n';
    out.flush();
    return valid ? 0 : 1;
}
