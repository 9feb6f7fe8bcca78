/*
 * Computes features of one number given as its digit text. Per-digit class helpers (大中小, 奇偶, 质合,
 * residue mod 3) are concatenated into patterns; sums, tail, span, a sorted multiset key and a
 * type name are read from the same text. parseCodeList turns a code field into sorted unique
 * codes, and containsCode tests whether a number holds a code's digits at any positions. All
 * functions are stateless; apart from typeName, which checks its input, they read each character
 * as an ASCII digit.
 */
#include "filters/filter_measures.h"
#include "util/text_pieces.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>

using namespace Qt::StringLiterals;

namespace {

// The character must be an ASCII digit for the result to fall in 0..9.
int digitAt(QStringView number, qsizetype i) {
    return number.at(i).unicode() - '0';
}

using TextPieces::isAsciiDigits;

// Sorting the UTF-16 units of digit text gives ascending digits, "5203" → "0235", an order-free
// key.
QString sortedChars(QStringView s) {
    QString out = s.toString();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

namespace FilterMeasures {

// numberText(3, 7) gives "007"; a number wider than size is not cut.
QString numberText(int size, int number) {
    return QString::number(number).rightJustified(size, u'0');
}

QString bmsClass(int digit) {
    if (digit <= 2)
        return u"小"_s;
    return digit <= 6 ? u"中"_s : u"大"_s;
}

QString joClass(int digit) {
    return digit % 2 == 1 ? u"奇"_s : u"偶"_s;
}

QString zhClass(int digit) {
    const bool prime = digit == 1 || digit == 2 || digit == 3 || digit == 5 || digit == 7;
    return prime ? u"质"_s : u"合"_s;
}

int residue012(int digit) {
    return digit % 3;
}

int digitSum(QStringView number) {
    int s = 0;
    for (qsizetype i = 0; i < number.size(); ++i)
        s += digitAt(number, i);
    return s;
}

// "589" sums to 22, tail 2.
int sumTail(QStringView number) {
    return digitSum(number) % 10;
}

// Largest minus smallest digit through the sorted text: "5203" → '5' − '0' = 5.
int span(QStringView number) {
    const QString sorted = sortedChars(number);
    return sorted.isEmpty() ? 0 : sorted.back().unicode() - sorted.front().unicode();
}

// "504" gives residues "201", returned as "012"; two digits keep position order, so "50" stays
// "20".
QString pattern012(QStringView number) {
    QString out;
    for (qsizetype i = 0; i < number.size(); ++i)
        out += QString::number(residue012(digitAt(number, i)));
    return number.size() == 2 ? out : sortedChars(out);
}

QString patternBms(QStringView number) {
    QString out;
    for (qsizetype i = 0; i < number.size(); ++i)
        out += bmsClass(digitAt(number, i));
    return out;
}

QString patternJo(QStringView number) {
    QString out;
    for (qsizetype i = 0; i < number.size(); ++i)
        out += joClass(digitAt(number, i));
    return out;
}

QString patternZh(QStringView number) {
    QString out;
    for (qsizetype i = 0; i < number.size(); ++i)
        out += zhClass(digitAt(number, i));
    return out;
}

QString multisetKey(QStringView number) {
    return sortedChars(number);
}

// Counts each digit, keeps the nonzero counts sorted descending, and names the type from the top
// two. "23321" counts two 2s, two 3s and one 1, profile 2,2,1, so 双对. Text that is empty or holds
// a non-digit gives an empty name.
QString typeName(QStringView number) {
    if (number.isEmpty() || !isAsciiDigits(number))
        return QString();
    std::array<int, 10> counts{};
    for (qsizetype i = 0; i < number.size(); ++i)
        ++counts[std::size_t(digitAt(number, i))];
    QList<int> profile;
    for (int c : counts)
        if (c > 0)
            profile << c;
    std::sort(profile.begin(), profile.end(), std::greater<int>());

    const int top = profile.front();
    const int second = profile.size() > 1 ? profile.at(1) : 0;
    // Any length other than 2, 3 or 4 takes the five-digit rules.
    switch (number.size()) {
    case 2:
        if (top == 2)
            return u"对子"_s;
        // Two different digits: 二连 when adjacent, including 9 with 0 ("90" sorts to "09").
        return isRun(number) ? u"二连"_s : u"杂号"_s;
    case 3:
        return top == 3 ? u"豹子"_s : top == 2 ? u"组三"_s : u"组六"_s;
    case 4:
        if (top == 4)
            return u"豹子"_s;
        if (top == 3)
            return u"三同"_s;
        if (top == 2)
            return second == 2 ? u"双对"_s : u"单对"_s;
        return u"非"_s;
    default:
        if (top == 5)
            return u"豹子"_s;
        if (top == 4)
            return u"四同"_s;
        if (top == 3)
            return second == 2 ? u"葫芦"_s : u"三同"_s;
        if (top == 2)
            return second == 2 ? u"双对"_s : u"单对"_s;
        return u"非"_s;
    }
}

bool isRun(QStringView number) {
    const QString key = sortedChars(number);
    // A sorted key found inside "0123456789" means consecutive distinct digits: "312" → "123"
    // matches, while a repeat such as "112" never can.
    if (QStringView(u"0123456789").contains(key))
        return true;
    // Runs through 9 and 0, by size: 09; 089 and 019; 0789. Five digits have none.
    static const QSet<QString> wrapped = {u"09"_s, u"089"_s, u"019"_s, u"0789"_s};
    return wrapped.contains(key);
}

// Pieces longer than digits or holding non-digits are dropped silently. With digits 2, "5,05,123"
// yields just "05", since "5" pads to the same code; the QSet removes duplicates and the sort
// fixes the order.
QStringList parseCodeList(const QString& text, int digits) {
    QSet<QString> codes;
    TextPieces::forEach(text, TextPieces::Separators::Lists, [&](QStringView piece) {
        if (piece.size() <= digits && isAsciiDigits(piece))
            codes.insert(piece.toString().rightJustified(digits, u'0'));
    });
    QStringList out(codes.begin(), codes.end());
    out.sort();
    return out;
}

// An empty code, or one longer than the number, never matches.
bool containsCode(QStringView number, QStringView code) {
    const qsizetype n = number.size();
    const qsizetype k = code.size();
    if (k == 0 || k > n)
        return false;
    const QString want = sortedChars(code);
    // Every choice of k positions, as a bit mask over the number's positions.
    for (int mask = 0; mask < (1 << n); ++mask) {
        if (std::popcount(unsigned(mask)) != k)
            continue;
        QString picked;
        for (qsizetype i = 0; i < n; ++i)
            if (mask & (1 << i))
                picked += number.at(i);
        if (sortedChars(picked) == want)
            return true;
    }
    return false;
}

} // namespace FilterMeasures
