/*
 * Maps play type names to kinds and bet counts, and names digit positions 0 to 4 and their
 * combinations; labels are built from per-position short names plus an optional named suffix for
 * contiguous runs.
 */
#include "plans/play_types.h"

#include <algorithm>

namespace PlayTypes {

namespace {
const QString kShort[5] = {QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"), QStringLiteral("十"),
                           QStringLiteral("个")};

QString joined(const QList<int>& positions) {
    QString s;
    for (int p : positions)
        s += positionShortName(p);
    return s;
}

// Only the listed contiguous runs get a name, and any five-element list gets 全五; a list such as
// {0, 2} gets none.
QString namedSuffix(const QList<int>& p) {
    using L = QList<int>;
    if (p.size() == 5)
        return QStringLiteral("全五");
    if (p == L{0, 1})
        return QStringLiteral("前二");
    if (p == L{3, 4})
        return QStringLiteral("后二");
    if (p == L{0, 1, 2})
        return QStringLiteral("前三");
    if (p == L{1, 2, 3})
        return QStringLiteral("中三");
    if (p == L{2, 3, 4})
        return QStringLiteral("后三");
    if (p == L{0, 1, 2, 3})
        return QStringLiteral("前四");
    if (p == L{1, 2, 3, 4})
        return QStringLiteral("后四");
    return {};
}
} // namespace

const QStringList& all() {
    static const QStringList list{kDingWeiDan,    kErXingZhiXuan, kSanXingZhiXuan, kSiXingZhiXuan,
                                  kWuXingZhiXuan, kErXingHunXuan, kSanXingHunXuan};
    return list;
}

Kind kindOf(const QString& t) {
    static const Kind kinds[] = {Kind::DingWeiDan,    Kind::ErXingZhiXuan, Kind::SanXingZhiXuan, Kind::SiXingZhiXuan,
                                 Kind::WuXingZhiXuan, Kind::ErXingHunXuan, Kind::SanXingHunXuan};
    // The index into all() selects from kinds, so both lists must keep the same order.
    const qsizetype i = all().indexOf(t);
    return i < 0 ? Kind::Unknown : kinds[i];
}

QString positionShortName(int index) { return index >= 0 && index < 5 ? kShort[index] : QString(); }
QString positionLongName(int index) {
    // Made once: won plans name their positions on every rewrite of the plan text.
    static const QString kLong[5] = {QStringLiteral("万位"), QStringLiteral("千位"), QStringLiteral("百位"),
                                     QStringLiteral("十位"), QStringLiteral("个位")};
    return index >= 0 && index < 5 ? kLong[index] : QString();
}

int fullBetCount(const QString& t) {
    if (t == kErXingZhiXuan || t == kErXingHunXuan)
        return 100;
    if (t == kSanXingZhiXuan || t == kSanXingHunXuan)
        return 1000;
    if (t == kSiXingZhiXuan)
        return 10000;
    if (t == kWuXingZhiXuan)
        return 100000;
    // Any other name, 定位胆 or unknown, counts 10 bets.
    return 10;
}

bool isDirect(const QString& t) {
    return t == kErXingZhiXuan || t == kSanXingZhiXuan || t == kSiXingZhiXuan || t == kWuXingZhiXuan;
}

QString comboLabel(const QList<int>& positions) {
    // A five-element list other than 0..4 in order gets no suffix here, though comboShortName
    // would still call it 全五.
    const QString named = positions.size() == 5 && positions != QList<int>{0, 1, 2, 3, 4} ? QString()
                                                                                        : namedSuffix(positions);
    // Example: {0, 1} gives 万千(前二), {0, 2} gives 万百.
    return named.isEmpty() ? joined(positions) : joined(positions) + QLatin1Char('(') + named + QLatin1Char(')');
}

QString comboShortName(const QList<int>& positions) {
    const QString named = namedSuffix(positions);
    return named.isEmpty() ? joined(positions) : named;
}

QList<QList<int>> combinations(int k) {
    QList<QList<int>> out;
    if (k < 1 || k > 5)
        return out;
    // Each of the 32 five-bit masks is a subset of positions; bit i set means position i is taken,
    // so mask 5 gives {0, 2}.
    for (int mask = 0; mask < 32; ++mask) {
        if (__builtin_popcount(unsigned(mask)) != k)
            continue;
        QList<int> c;
        for (int i = 0; i < 5; ++i)
            if (mask & (1 << i))
                c << i;
        out << c;
    }
    // Mask order is not lexicographic ({1, 2} comes from mask 6, {0, 3} from mask 9), so the lists
    // are sorted element by element.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace PlayTypes
