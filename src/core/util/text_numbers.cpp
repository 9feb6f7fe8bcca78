/*
 * Parses strict signed decimal ints without overflowing, and formats money with two decimals.
 */
#include "util/text_numbers.h"

#include <climits>

namespace TextNumbers {

bool readInt(QStringView s, int& out) {
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    const bool negative = s[0] == u'-';
    if (s[0] == u'-' || s[0] == u'+')
        ++i;
    if (i == s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // Stopping at INT_MAX + 1 still lets "-2147483648" through, and it ends long digit strings
        // before qint64 could overflow.
        if (v > qint64(INT_MAX) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    out = int(v);
    return true;
}

QString money(double value) {
    const QString s = QString::number(value, 'f', 2);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

} // namespace TextNumbers
