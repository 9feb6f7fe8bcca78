/*
 * split gathers the pieces forEach finds into a list; isAsciiDigits checks for plain digits.
 */
#include "util/text_pieces.h"

#include <algorithm>

namespace TextPieces {

QStringList split(QStringView text, Separators set) {
    QStringList out;
    forEach(text, set, [&](QStringView piece) { out << piece.toString(); });
    return out;
}

bool isAsciiDigits(QStringView s) {
    // An empty view passes.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace TextPieces
