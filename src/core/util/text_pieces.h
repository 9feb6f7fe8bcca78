#pragma once
#include <QStringList>
#include <QStringView>

// Splitting what players paste into numbers: one reader, with the separator set a screen
// documents to its players.
namespace TextPieces {

enum class Separators {
    Lists, // whitespace , ; 、 and the full-width ， ；: calculators, filters, golden split, plan entry
    Pool,  // whitespace , ，: 出号验证, whose hint names exactly these
};

inline bool isSeparator(QChar ch, Separators set) {
    if (ch.isSpace() || ch == u',' || ch == u'，')
        return true;
    return set == Separators::Lists && (ch == u';' || ch == u'、' || ch == u'；');
}

// Calls `f` with each non-empty piece between separators; the views point into `text`.
template <typename F> void forEach(QStringView text, Separators set, F f) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i], set))
            continue;
        if (i > start)
            f(text.mid(start, i - start));
        start = i + 1;
    }
}

QStringList split(QStringView text, Separators set = Separators::Lists);

// Only ASCII digits: other scripts' digits would never match a drawn number.
bool isAsciiDigits(QStringView s);

} // namespace TextPieces
