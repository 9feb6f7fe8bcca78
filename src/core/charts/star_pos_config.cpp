/*
 * Implements the digit selections that charts read from a draw, the per-draw aggregates over them
 * (picked digits, sum, last digit of the sum, span), and the position tabs of each star count.
 * Every configuration is built through StarPosConfig::of, which pairs each index with its position
 * name. The tab lists are function-local statics built on the first call and returned by
 * reference, so the references stay valid for the program's life. find searches tabs() by name,
 * and each name that defaultTab returns is one of the tabs of the same star count.
 */
#include "charts/star_pos_config.h"

#include <algorithm>

namespace {

// Index order 0..4 matches ChartDigits, so positionName can index this array directly.
const std::array<QString, 5>& positionNames() {
    static const std::array<QString, 5> names{QStringLiteral("万"), QStringLiteral("千"),
                                              QStringLiteral("百"), QStringLiteral("十"),
                                              QStringLiteral("个")};
    return names;
}

// The tab's display name is given explicitly; its configuration still gets the position names from
// of().
StarPosTab tab(const QString& name, std::initializer_list<int> positions) {
    return StarPosTab{name, StarPosConfig::of(positions)};
}

// Tabs without a name of their own are named by their positions.
StarPosTab named(std::initializer_list<int> positions) {
    // Names are joined with no separator, so {0, 1, 3} is named 万千十.
    StarPosConfig c = StarPosConfig::of(positions);
    return StarPosTab{c.names.join(QString()), c};
}

} // namespace

QString starCountName(StarCount star) {
    switch (star) {
    case StarCount::one:
        return QStringLiteral("一星");
    case StarCount::two:
        return QStringLiteral("二星");
    case StarCount::three:
        return QStringLiteral("三星");
    case StarCount::four:
        return QStringLiteral("四星");
    case StarCount::five:
        return QStringLiteral("五星");
    case StarCount::composite:
        return QStringLiteral("综合");
    }
    // Reached only for a value outside the six enumerators.
    return {};
}

std::optional<StarCount> starCountFromName(const QString& name) {
    // Linear search over all six counts by display name; an unknown or empty name gives nullopt.
    for (StarCount s : {StarCount::one, StarCount::two, StarCount::three, StarCount::four, StarCount::five,
                        StarCount::composite})
        if (starCountName(s) == name)
            return s;
    return std::nullopt;
}

// Digits come out in the order of positions, not in the order of the draw. Indices are not
// range-checked, so they must lie in 0..4.
QList<int> StarPosConfig::pick(const ChartDigits& digits) const {
    QList<int> out;
    out.reserve(positions.size());
    for (int p : positions)
        out << digits[std::size_t(p)];
    return out;
}

// For digits 1 2 3 4 5 and positions {2, 3, 4} this gives 3 + 4 + 5 = 12.
int StarPosConfig::sum(const ChartDigits& digits) const {
    int s = 0;
    for (int p : positions)
        s += digits[std::size_t(p)];
    return s;
}

int StarPosConfig::sumTail(const ChartDigits& digits) const {
    const int t = sum(digits) % 10;
    // The negative branch matters only if a digit is negative; a sum of 27 gives 7.
    return t < 0 ? t + 10 : t;
}

int StarPosConfig::span(const ChartDigits& digits) const {
    // An empty selection has span 0 rather than reading any digit.
    if (positions.isEmpty())
        return 0;
    // Seeding lo and hi from the first selected digit keeps the result within the selected
    // positions; digits 3, 9, 1 give 9 - 1 = 8.
    int lo = digits[std::size_t(positions.first())];
    int hi = lo;
    for (int p : positions) {
        lo = std::min(lo, digits[std::size_t(p)]);
        hi = std::max(hi, digits[std::size_t(p)]);
    }
    return hi - lo;
}

StarPosConfig StarPosConfig::of(std::initializer_list<int> positions) {
    StarPosConfig c;
    // Indices are kept in the given order and are not sorted, so callers must pass them ascending.
    // An index outside 0..4 is still stored, with an empty name.
    for (int p : positions) {
        c.positions << p;
        c.names << positionName(p);
    }
    return c;
}

QString StarPosConfig::positionName(int position) {
    return position >= 0 && position < 5 ? positionNames()[std::size_t(position)] : QString();
}

namespace StarPosTables {

// Any value outside the five named cases falls through to the composite list.
const QList<StarPosTab>& tabs(StarCount star) {
    static const QList<StarPosTab> one{tab(QStringLiteral("万"), {0}), tab(QStringLiteral("千"), {1}),
                                       tab(QStringLiteral("百"), {2}), tab(QStringLiteral("十"), {3}),
                                       tab(QStringLiteral("个"), {4})};
    // 后二 and 十个 select the same pair; there is no tab for 万百.
    static const QList<StarPosTab> two{
        tab(QStringLiteral("前二"), {0, 1}), tab(QStringLiteral("后二"), {3, 4}),
        tab(QStringLiteral("百十"), {2, 3}), tab(QStringLiteral("百个"), {2, 4}),
        tab(QStringLiteral("万十"), {0, 3}), tab(QStringLiteral("万个"), {0, 4}),
        tab(QStringLiteral("千百"), {1, 2}), tab(QStringLiteral("千十"), {1, 3}),
        tab(QStringLiteral("千个"), {1, 4}), tab(QStringLiteral("十个"), {3, 4})};
    // The three named triples plus seven position-named ones cover all ten choices of three
    // positions out of five.
    static const QList<StarPosTab> three{tab(QStringLiteral("前三"), {0, 1, 2}),
                                         tab(QStringLiteral("中三"), {1, 2, 3}),
                                         tab(QStringLiteral("后三"), {2, 3, 4}),
                                         named({0, 1, 3}),
                                         named({0, 1, 4}),
                                         named({0, 2, 3}),
                                         named({0, 2, 4}),
                                         named({0, 3, 4}),
                                         named({1, 2, 4}),
                                         named({1, 3, 4})};
    // Five entries, which is every choice of four positions out of five.
    static const QList<StarPosTab> four{tab(QStringLiteral("前四"), {0, 1, 2, 3}),
                                        tab(QStringLiteral("后四"), {1, 2, 3, 4}), named({0, 1, 2, 4}),
                                        named({0, 1, 3, 4}), named({0, 2, 3, 4})};
    static const QList<StarPosTab> five{tab(QStringLiteral("五星"), {0, 1, 2, 3, 4})};
    static const QList<StarPosTab> composite{tab(QStringLiteral("综合"), {0, 1, 2, 3, 4})};
    switch (star) {
    case StarCount::one:
        return one;
    case StarCount::two:
        return two;
    case StarCount::three:
        return three;
    case StarCount::four:
        return four;
    case StarCount::five:
        return five;
    case StarCount::composite:
        break;
    }
    return composite;
}

QString defaultTab(StarCount star) {
    switch (star) {
    case StarCount::one:
        return QStringLiteral("万");
    case StarCount::two:
        return QStringLiteral("后二");
    case StarCount::three:
        return QStringLiteral("后三");
    case StarCount::four:
        return QStringLiteral("后四");
    case StarCount::five:
        return QStringLiteral("五星");
    case StarCount::composite:
        break;
    }
    return QStringLiteral("综合");
}

std::optional<StarPosConfig> find(StarCount star, const QString& tabName) {
    // The first tab with a matching name wins. A name from another star count's list gives
    // nullopt.
    for (const StarPosTab& t : tabs(star))
        if (t.name == tabName)
            return t.config;
    return std::nullopt;
}

} // namespace StarPosTables
