/*
 * Turns the integers held by a FilterResult into zero-padded text of the result's digit count,
 * either one number at a time or all of them joined by spaces with optional line breaks.
 */
#include "filters/filter_result.h"

#include "filters/filter_catalog.h"

namespace {

// Fills exactly `size` characters from right to left, so 7 at size 3 becomes "007", and 12345 at
// size 3 keeps only its low digits, "345".
void writeDigits(QChar* out, int number, int size) {
    for (int i = size - 1; i >= 0; --i) {
        out[i] = QChar(char16_t(u'0' + number % 10));
        number /= 10;
    }
}

} // namespace

FilterResult::FilterResult(int size, std::vector<int> numbers, bool isGroup)
    : _size(FilterCatalog::normalizedSize(size)), _numbers(std::move(numbers)), _isGroup(isGroup) {}

QString FilterResult::textAt(int index) const {
    QString s(_size, Qt::Uninitialized);
    writeDigits(s.data(), _numbers[std::size_t(index)], _size);
    return s;
}

QStringList FilterResult::texts() const {
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << textAt(i);
    return out;
}

QString FilterResult::joined() const {
    return joinedLines(0);
}

// The buffer length is count × (size + 1) − 1. Three two-digit numbers need 3 × 3 − 1 = 8
// characters, "01 23 45". The buffer starts as spaces, so only digits and line breaks are written
// into it.
QString FilterResult::joinedLines(int perLine) const {
    if (_numbers.empty())
        return QString();
    // One allocation for the whole text: a five-star list can hold 100000 numbers.
    QString s(qsizetype(_numbers.size()) * (_size + 1) - 1, u' ');
    QChar* out = s.data();
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        writeDigits(out, _numbers[i], _size);
        out += _size;
        if (i + 1 < _numbers.size()) {
            // With perLine 2 and four numbers, the separator after the second number becomes '\n'.
            // The last number has no separator, which is why the pointer only steps past
            // separators between numbers.
            if (perLine > 0 && (i + 1) % std::size_t(perLine) == 0)
                *out = u'\n';
            ++out;
        }
    }
    return s;
}
