/*
 * Turns a star count, a view name and the picked positions into a ChartViewConfig: a list of
 * columns, each with labelled sub-columns, colours and a builder that marks the hit cells of one
 * draw. Columns come from column() or attributeColumn(), whose builders run a value rule on the
 * current draw and the optional previous one and select the sub-column at that index. An index of
 * -1, or one outside the labels, selects nothing. Picked copies the valid positions out of
 * StarPosConfig so the rules can capture it by value. The kViews table maps each view name to a
 * builder that dispatches on the star count, and offers(), build(), viewNames() and offeredViews()
 * all read that table.
 */
#include "charts/chart_view_factory.h"

#include "charts/chart_rules.h"

#include <algorithm>
#include <cstdlib>

using namespace ChartRules;

namespace {

// Ball colours for the builders; palette() wraps any index onto these five.
constexpr std::array<ChartColor, 5> kPalette{0xFF0066CC, 0xFFD32F2F, 0xFF6A1B9A, 0xFF00897B, 0xFFE65100};
constexpr ChartColor P0 = kPalette[0];
constexpr ChartColor P1 = kPalette[1];
constexpr ChartColor P2 = kPalette[2];
constexpr ChartColor P3 = kPalette[3];
constexpr ChartColor P4 = kPalette[4];

// The picked positions in a form the builders can capture cheaply.
struct Picked {
    // pos holds the valid positions in config order and n holds their count; entries past n stay
    // 0.
    std::array<int, 5> pos{};
    int n = 0;

    // Positions outside 0 … 4 are skipped, and at most five are kept.
    explicit Picked(const StarPosConfig& c) {
        for (int p : c.positions)
            if (p >= 0 && p < 5 && n < 5)
                pos[std::size_t(n++)] = p;
    }
    // Reads the digit at the i-th picked position, not at position i.
    int at(const ChartDigits& d, int i) const { return d[std::size_t(pos[std::size_t(i)])]; }
    int sum(const ChartDigits& d) const {
        int s = 0;
        for (int i = 0; i < n; ++i)
            s += at(d, i);
        return s;
    }
    // The last digit of the sum; e.g. 7, 8 and 9 sum to 24, which gives a tail of 4.
    int tail(const ChartDigits& d) const { return mod(sum(d), 10); }
    int maxDigit(const ChartDigits& d) const {
        // With no positions picked, both extremes are 0, and so is the span.
        int m = n ? at(d, 0) : 0;
        for (int i = 1; i < n; ++i)
            m = std::max(m, at(d, i));
        return m;
    }
    int minDigit(const ChartDigits& d) const {
        int m = n ? at(d, 0) : 0;
        for (int i = 1; i < n; ++i)
            m = std::min(m, at(d, i));
        return m;
    }
    int span(const ChartDigits& d) const { return maxDigit(d) - minDigit(d); }
    template <typename Pred> int countIf(const ChartDigits& d, Pred pred) const {
        int c = 0;
        for (int i = 0; i < n; ++i)
            c += pred(at(d, i)) ? 1 : 0;
        return c;
    }
    std::array<int, 5> sorted(const ChartDigits& d) const {
        // Insertion sort: five values at most.
        std::array<int, 5> s{};
        // e.g. picked digits 8, 2 and 5 give 2, 5, 8, 0, 0.
        for (int i = 0; i < n; ++i) {
            const int v = at(d, i);
            int j = i;
            for (; j > 0 && s[std::size_t(j - 1)] > v; --j)
                s[std::size_t(j)] = s[std::size_t(j - 1)];
            s[std::size_t(j)] = v;
        }
        return s;
    }
    // How often the most frequent digit occurs.
    int maxRepeat(const ChartDigits& d) const {
        // Counts the copies of each picked digit; e.g. 3, 3, 7, 3, 1 give 3, and no picks give 0.
        int best = 0;
        for (int i = 0; i < n; ++i)
            best = std::max(best, countIf(d, [v = at(d, i)](int x) { return x == v; }));
        return best;
    }
};

// Both ends are included: 0 … 9 gives ten labels.
QStringList numberLabels(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// Every sub-column of a column gets the same width.
QList<ChartSubColumn> subColumns(const QStringList& labels, double width) {
    QList<ChartSubColumn> out;
    out.reserve(labels.size());
    for (const QString& l : labels)
        out << ChartSubColumn{l, width};
    return out;
}

// Every cell shows its label; the cells at `a` and `b` are hits.
ChartCellRow cellsFor(const QStringList& labels, int a, int b = -1) {
    // An index of -1, or one past the labels, matches no cell; this is how a rule shows a row
    // without a value.
    ChartCellRow row;
    row.reserve(labels.size());
    for (qsizetype j = 0; j < labels.size(); ++j)
        row.append(ChartCell{labels.at(j),
                             j == a || j == b ? ChartCellStatus::selected : ChartCellStatus::unselected});
    return row;
}

// Every column kind except attributeColumn is made here, so each row gets at most one hit.
ChartColumn column(const QString& title, const QStringList& labels, double width, bool drawLine,
                   ChartColor ball, ChartColor line, ChartViewFactory::ValueRule rule) {
    ChartColumn c;
    c.title = title;
    c.subColumns = subColumns(labels, width);
    c.drawLine = drawLine;
    c.ballColor = ball;
    c.lineColor = line;
    // The labels are copied into the builder, which turns the rule's index for the current and
    // previous draw into one row of cells.
    c.builder = [labels, rule = std::move(rule)](const ChartDigits& cur, const ChartDigits* prev) {
        return cellsFor(labels, rule(cur, prev));
    };
    return c;
}

// Four fixed labels with two hits per row: 大/小 and 奇/偶 of one value.
ChartColumn attributeColumn(const QString& title, double width, ChartViewFactory::ValueRule value) {
    // Four sub-columns in one column let a row carry two hits at once.
    const QStringList labels{QStringLiteral("大"), QStringLiteral("小"), QStringLiteral("奇"),
                             QStringLiteral("偶")};
    ChartColumn c;
    c.title = title;
    c.subColumns = subColumns(labels, width);
    c.ballColor = P0;
    c.lineColor = ChartViewFactory::kLine;
    c.builder = [labels, value = std::move(value)](const ChartDigits& cur, const ChartDigits* prev) {
        const int v = value(cur, prev);
        // 大 or 小 lands at 0 or 1 by the digit threshold 5, and 奇 or 偶 lands at 2 or 3.
        return cellsFor(labels, isBig(v) ? 0 : 1, isOdd(v) ? 2 : 3);
    };
    return c;
}

// k:n-k for k = n down to 0; the hit is the label whose first number is the count.
ChartColumn ratioColumn(const QString& title, const StarPosConfig& config, double width, bool (*pred)(int)) {
    // The labels follow the picked count n, so the column has n + 1 sub-columns.
    const Picked p(config);
    QStringList labels;
    // With three positions the labels are 3:0, 2:1, 1:2 and 0:3; two matching digits give index 3
    // - 2 = 1, which is the label 2:1.
    for (int k = p.n; k >= 0; --k)
        labels << QString::number(k) + QLatin1Char(':') + QString::number(p.n - k);
    return column(title, labels, width, false, P0, ChartViewFactory::kLine,
                  [p, pred](const ChartDigits& d, const ChartDigits*) { return p.n - p.countIf(d, pred); });
}

ChartColumn routeColumn(const QString& name, int position, ChartColor ball, double width) {
    return column(
        name + QStringLiteral("位 012 路"), numberLabels(0, 2), width, true, ball, ChartViewFactory::kLine,
        [position](const ChartDigits& d, const ChartDigits*) { return route(d[std::size_t(position)]); });
}

ChartColumn countColumn(const QString& title, int n, int wantedRoute, const Picked& p) {
    return column(title, numberLabels(0, n), 28, false, P0, ChartViewFactory::kLine,
                  [p, wantedRoute](const ChartDigits& d, const ChartDigits*) {
                      // Counts the picked digits in the wanted route; e.g. digits 0, 3 and 4 with
                      // route 0 hit the label 2.
                      return p.countIf(d, [wantedRoute](int v) { return route(v) == wantedRoute; });
                  });
}

// Passed as the predicate pointer of ratioColumn.
bool big(int v) {
    return isBig(v);
}
bool odd(int v) {
    return isOdd(v);
}
bool prime(int v) {
    return isPrime(v);
}

// The label order matches the index helpers, with 大, 奇 and 质 at index 0.
const QStringList& bigSmall() {
    static const QStringList l{QStringLiteral("大"), QStringLiteral("小")};
    return l;
}
const QStringList& oddEven() {
    static const QStringList l{QStringLiteral("奇"), QStringLiteral("偶")};
    return l;
}
const QStringList& primeComposite() {
    static const QStringList l{QStringLiteral("质"), QStringLiteral("合")};
    return l;
}
const QStringList& routes() {
    static const QStringList l = numberLabels(0, 2);
    return l;
}
const QStringList& upDown() {
    static const QStringList l{QStringLiteral("升"), QStringLiteral("降"), QStringLiteral("平")};
    return l;
}
const QStringList& pairForm() {
    static const QStringList l{QStringLiteral("对子"), QStringLiteral("非对")};
    return l;
}

// 升 when a is greater than b, 降 when smaller, 平 when equal.
int upDownIndex(int a, int b) {
    // e.g. upDownIndex(7, 3) is 0, which is 升, and upDownIndex(3, 3) is 2, which is 平.
    return a > b ? 0 : a < b ? 1 : 2;
}

using Value = ChartViewFactory::ValueRule;

// 大小, 奇偶 and 012路 of one value, big from `bigFrom`; all -1 when the value is.
void addSizeParityRoute(ChartViewConfig& v, const Value& value, int bigFrom, double width) {
    // A negative value, such as one from a rule that has no previous draw, marks no cell in any of
    // the three columns.
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("大小"), bigSmall(),
        [value, bigFrom](const ChartDigits& d, const ChartDigits* pr) {
            const int x = value(d, pr);
            // e.g. bigFrom 10 makes the values 0 … 9 small and 10 and up big.
            return x < 0 ? -1 : bigSmallIndex(x >= bigFrom);
        },
        width);
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("奇偶"), oddEven(),
        [value](const ChartDigits& d, const ChartDigits* pr) {
            const int x = value(d, pr);
            return x < 0 ? -1 : oddEvenIndex(x);
        },
        width);
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("012路"), routes(),
        [value](const ChartDigits& d, const ChartDigits* pr) {
            const int x = value(d, pr);
            return x < 0 ? -1 : route(x);
        },
        width);
}

// 和值 of 3 to 5 positions: distribution, the three choices and the tail.
ChartViewConfig hezhi(const StarPosConfig& config, int max, double width) {
    // The sum rule is shared by the distribution and the three choice columns, so all of them
    // judge the same value.
    const Picked p(config);
    ChartViewConfig v;
    const Value sum = [p](const ChartDigits& d, const ChartDigits*) { return p.sum(d); };
    // The labels run 0 … max, and the callers pass 27, 36 or 45 as the largest possible sum.
    v.columns << ChartViewFactory::colSingleValue(QStringLiteral("和值分布"), max, P4, sum, width);
    // e.g. sumSmallBelow(3) gives 14, so three-digit sums of 14 and up count as big.
    addSizeParityRoute(v, sum, sumSmallBelow(p.n), 36);
    v.columns << ChartViewFactory::colSingleValue(
        QStringLiteral("和尾"), 9, P3, [p](const ChartDigits& d, const ChartDigits*) { return p.tail(d); },
        24);
    return v;
}

ChartViewConfig kuadu(const StarPosConfig& config) {
    // The span of the picked digits, 0 … 9, together with its size and parity.
    const Picked p(config);
    ChartViewConfig v;
    v.columns << ChartViewFactory::colSingleValue(
        QStringLiteral("跨度分布"), 9, P2,
        [p](const ChartDigits& d, const ChartDigits*) { return p.span(d); }, 28);
    // The span is judged with the digit threshold, so spans 5 … 9 are big.
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("大小"), bigSmall(),
        [p](const ChartDigits& d, const ChartDigits*) { return bigSmallIndex(isBig(p.span(d))); }, 38);
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("奇偶"), oddEven(),
        [p](const ChartDigits& d, const ChartDigits*) { return oddEvenIndex(p.span(d)); }, 38);
    return v;
}

ChartViewConfig hewei(const StarPosConfig& config, bool withPrime) {
    // The tail of the sum, 0 … 9, judged with the digit thresholds of ChartRules.
    const Picked p(config);
    ChartViewConfig v;
    v.columns << ChartViewFactory::colSingleValue(
        QStringLiteral("和尾分布"), 9, P3,
        [p](const ChartDigits& d, const ChartDigits*) { return p.tail(d); }, 28);
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("大小"), bigSmall(),
        [p](const ChartDigits& d, const ChartDigits*) { return bigSmallIndex(isBig(p.tail(d))); }, 38);
    v.columns << ChartViewFactory::colChoice(
        QStringLiteral("奇偶"), oddEven(),
        [p](const ChartDigits& d, const ChartDigits*) { return oddEvenIndex(p.tail(d)); }, 38);
    // Only the 3-star and 2-star tail views ask for the 质合 column.
    if (withPrime)
        v.columns << ChartViewFactory::colChoice(
            QStringLiteral("质合"), primeComposite(),
            [p](const ChartDigits& d, const ChartDigits*) { return primeIndex(p.tail(d)); }, 38);
    return v;
}

// The 大小比, 奇偶比 and 质合比 columns at one width, used by the 形态 views.
ChartViewConfig ratios(const StarPosConfig& config, double width) {
    ChartViewConfig v;
    v.columns << ChartViewFactory::colDaXiaoBi(config, width) << ChartViewFactory::colJiOuBi(config, width)
              << ChartViewFactory::colZhiHeBi(config, width);
    return v;
}

} // namespace

ChartColor ChartViewFactory::palette(int i) {
    // mod keeps any index, negative ones too, inside the five colours; e.g. 7 gives 2 and -1 gives
    // 4.
    return kPalette[std::size_t(mod(i, 5))];
}
ChartColor ChartViewFactory::alternating(int i) {
    // Even indices get kLine and odd ones get P0, so neighbouring position columns draw their
    // lines in different colours.
    return isOdd(i) ? P0 : kLine;
}

namespace {

using Builder = ChartViewConfig (*)(StarCount star, const StarPosConfig& config);

// name is a UTF-16 literal compared through QStringView, and build holds a captureless lambda
// converted to the function pointer.
struct ViewRow {
    const char16_t* name;
    bool oneStar; // every other star count offers every view
    Builder build;
};

// One row a view, in the order the page offers them: adding a view is adding a row.
const ViewRow kViews[] = {
    {u"基本走势", true,
     [](StarCount s, const StarPosConfig& c) {
         // Each builder dispatches on the star count; for rows flagged false, findView never lets
         // the one-star count through.
         return s == StarCount::one   ? ChartViewFactory::build1StarBasic(c)
                : s == StarCount::two ? ChartViewFactory::build2StarBasic(c)
                                      : ChartViewFactory::buildMultiStarBasic(c);
     }},
    {u"和值", false,
     [](StarCount s, const StarPosConfig& c) {
         // Four positions and every remaining count go through hezhi, with label maxima of 36 and
         // 45 and narrower cells for the longer ranges.
         return s == StarCount::two     ? ChartViewFactory::build2StarHezhi(c)
                : s == StarCount::three ? ChartViewFactory::build3StarHezhi(c)
                : s == StarCount::four  ? hezhi(c, 36, 16)
                                        : hezhi(c, 45, 14);
     }},
    {u"跨度", false,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarKuadu(c) : kuadu(c);
     }},
    {u"和尾", false,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarHewei(c) : hewei(c, s == StarCount::three);
     }},
    {u"012路", true,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::one   ? ChartViewFactory::build1Star012Lu(c)
                : s == StarCount::two ? ChartViewFactory::build2Star012Lu(c)
                                      : ChartViewFactory::buildMultiStar012Lu(c);
     }},
    {u"形态", false,
     [](StarCount s, const StarPosConfig& c) {
         // The ratio width is 32 for four positions and 30 for every count not named before it.
         return s == StarCount::composite ? ChartViewFactory::buildZStarXingtai(c)
                : s == StarCount::two     ? ChartViewFactory::build2StarXingtai(c)
                : s == StarCount::three   ? ChartViewFactory::build3StarXingtai(c)
                : s == StarCount::four    ? ratios(c, 32)
                                          : ratios(c, 30);
     }},
    {u"振幅", true,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarZhenfu(c) : ChartViewFactory::buildMultiStarZhenfu(c);
     }},
    {u"邻期和", true,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarLinqihe(c) : ChartViewFactory::buildMultiStarLinqihe(c);
     }},
    {u"最数", false,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarZuishu(c) : ChartViewFactory::buildMultiStarZuishu(c);
     }},
    {u"遗漏", true,
     [](StarCount s, const StarPosConfig& c) {
         return s == StarCount::two ? ChartViewFactory::build2StarYilou(c) : ChartViewFactory::buildMultiStarYilou(c);
     }},
};

// A linear search over kViews, whose row order is also the order in which views are offered.
const ViewRow* findView(StarCount star, const QString& view) {
    for (const ViewRow& row : kViews) {
        // A one-star match on a row that is not offered returns null at once, without looking at
        // later rows.
        if (view == QStringView(row.name))
            return star != StarCount::one || row.oneStar ? &row : nullptr;
    }
    return nullptr;
}

} // namespace

const QStringList& ChartViewFactory::viewNames() {
    static const QStringList names = [] {
        QStringList out;
        // Lists all names, whatever the star count, and is computed once.
        for (const ViewRow& row : kViews)
            out << QString::fromUtf16(row.name);
        return out;
    }();
    return names;
}

QStringList ChartViewFactory::offeredViews(StarCount star) {
    QStringList out;
    for (const ViewRow& row : kViews) {
        // Uses the same filter as findView, so every offered name builds, and the order follows
        // the table.
        if (star != StarCount::one || row.oneStar)
            out << QString::fromUtf16(row.name);
    }
    return out;
}

bool ChartViewFactory::offers(StarCount star, const QString& view) {
    return findView(star, view) != nullptr;
}

std::optional<ChartViewConfig> ChartViewFactory::build(StarCount star, const QString& view,
                                                       const StarPosConfig& config) {
    // Null from findView, for an unknown or unoffered view, becomes nullopt.
    if (const ViewRow* row = findView(star, view))
        return row->build(star, config);
    return std::nullopt;
}

// Column kinds

ChartColumn ChartViewFactory::colPosNumber(const QString& title, int position, ChartColor ballColor,
                                            ChartColor line, double width) {
    return column(title, numberLabels(0, 9), width, true, ballColor, line,
                  [position](const ChartDigits& d, const ChartDigits*) {
                      // A position outside 0 … 4 gives -1 and so an empty row.
                      return position >= 0 && position < 5 ? d[std::size_t(position)] : -1;
                  });
}

ChartColumn ChartViewFactory::colSingleValue(const QString& title, int max, ChartColor ballColor,
                                              ValueRule value, double width) {
    // A value above max or below 0 marks no cell.
    return column(title, numberLabels(0, max), width, true, ballColor, kLine, std::move(value));
}

ChartColumn ChartViewFactory::colChoice(const QString& title, const QStringList& labels, ValueRule chooser,
                                         double width) {
    // Choice columns draw no line and use the first palette colour.
    return column(title, labels, width, false, P0, kLine, std::move(chooser));
}

ChartColumn ChartViewFactory::colDaXiaoBi(const StarPosConfig& config, double width) {
    return ratioColumn(QStringLiteral("大小比"), config, width, big);
}

ChartColumn ChartViewFactory::colJiOuBi(const StarPosConfig& config, double width) {
    return ratioColumn(QStringLiteral("奇偶比"), config, width, odd);
}

ChartColumn ChartViewFactory::colZhiHeBi(const StarPosConfig& config, double width) {
    return ratioColumn(QStringLiteral("质合比"), config, width, prime);
}

// The form of three digits, shared by the multi-star basic view when exactly three positions are
// picked and by the 3-star 形态 view.
ChartColumn ChartViewFactory::colSanxingFormFor(const StarPosConfig& config, double width) {
    const Picked p(config);
    const QStringList labels{QStringLiteral("豹子"), QStringLiteral("组三"), QStringLiteral("组六")};
    return column(QStringLiteral("形态"), labels, width, false, P0, kLine,
                  [p](const ChartDigits& d, const ChartDigits*) {
                      // Only the first three picked digits count; e.g. 5, 5, 2 is 组三 (1) and 1, 4,
                      // 9 is 组六 (2).
                      if (p.n < 3)
                          return -1;
                      const int a = p.at(d, 0), b = p.at(d, 1), c = p.at(d, 2);
                      if (a == b && b == c)
                          return 0;
                      return a == b || b == c || a == c ? 1 : 2;
                  });
}

// 基本走势

ChartViewConfig ChartViewFactory::build1StarBasic(const StarPosConfig& config) {
    // The first picked position; with none picked, pos[0] stays 0.
    const int pos = Picked(config).pos[0];
    const QString name = config.names.value(0);
    const auto digit = [pos](const ChartDigits& d) { return d[std::size_t(pos)]; };
    ChartViewConfig v;
    v.columns << colPosNumber(name + QStringLiteral("位号码分布"), pos, P0, kLine, 28);
    v.columns << colChoice(
        QStringLiteral("大小"), bigSmall(),
        [digit](const ChartDigits& d, const ChartDigits*) { return bigSmallIndex(isBig(digit(d))); }, 38);
    v.columns << colChoice(
        QStringLiteral("奇偶"), oddEven(),
        [digit](const ChartDigits& d, const ChartDigits*) { return oddEvenIndex(digit(d)); }, 38);
    v.columns << colChoice(
        QStringLiteral("质合"), primeComposite(),
        [digit](const ChartDigits& d, const ChartDigits*) { return primeIndex(digit(d)); }, 38);
    v.columns << colChoice(
        QStringLiteral("012路"), routes(),
        [digit](const ChartDigits& d, const ChartDigits*) { return route(digit(d)); }, 32);
    v.columns << colSingleValue(
        QStringLiteral("振幅"), 9, P3,
        [digit](const ChartDigits& d, const ChartDigits* pr) {
            // No previous draw gives no hit; e.g. 8 after 3 gives 5.
            return pr ? std::abs(digit(d) - digit(*pr)) : -1;
        },
        26);
    return v;
}

ChartViewConfig ChartViewFactory::build2StarBasic(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    v.columns << colPosNumber(config.names.value(0) + QStringLiteral("位号码分布"), p.pos[0], P0, kLine, 26);
    v.columns << colPosNumber(config.names.value(1) + QStringLiteral("位号码分布"), p.pos[1], P1, P0, 26);
    // Index 2 × (first is the second label) + (second is the second label).
    const auto pairChoice = [&v, p](const QString& title, const QStringList& labels, bool (*second)(int)) {
        v.columns << colChoice(title, labels, [p, second](const ChartDigits& d, const ChartDigits*) {
            // e.g. for 大小, digits 7 and 2 give 2 × 0 + 1 = 1, which is the label 大小.
            return 2 * int(second(p.at(d, 0))) + int(second(p.at(d, 1)));
        });
    };
    pairChoice(
        QStringLiteral("大小"),
        {QStringLiteral("大大"), QStringLiteral("大小"), QStringLiteral("小大"), QStringLiteral("小小")},
        [](int x) { return !isBig(x); });
    pairChoice(
        QStringLiteral("奇偶"),
        {QStringLiteral("奇奇"), QStringLiteral("奇偶"), QStringLiteral("偶奇"), QStringLiteral("偶偶")},
        [](int x) { return !isOdd(x); });
    pairChoice(
        QStringLiteral("质合"),
        {QStringLiteral("质质"), QStringLiteral("质合"), QStringLiteral("合质"), QStringLiteral("合合")},
        [](int x) { return !isPrime(x); });
    v.columns << colSingleValue(
        QStringLiteral("跨度"), 9, P2, [p](const ChartDigits& d, const ChartDigits*) { return p.span(d); },
        24);
    v.columns << colSingleValue(
        QStringLiteral("和尾"), 9, P3, [p](const ChartDigits& d, const ChartDigits*) { return p.tail(d); },
        24);
    v.columns << colChoice(
        QStringLiteral("形态"), pairForm(),
        [p](const ChartDigits& d, const ChartDigits*) { return p.at(d, 0) == p.at(d, 1) ? 0 : 1; }, 40);
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStarBasic(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    // One number column per picked position, with colours cycling through palette and alternating.
    for (int i = 0; i < p.n; ++i)
        v.columns << colPosNumber(config.names.value(i) + QStringLiteral("位号码分布"),
                                   p.pos[std::size_t(i)], palette(i), alternating(i), 24);
    v.columns << colDaXiaoBi(config, 32) << colJiOuBi(config, 32) << colZhiHeBi(config, 32);
    v.columns << colSingleValue(
        QStringLiteral("跨度"), 9, P2, [p](const ChartDigits& d, const ChartDigits*) { return p.span(d); },
        24);
    v.columns << colSingleValue(
        QStringLiteral("和尾"), 9, P3, [p](const ChartDigits& d, const ChartDigits*) { return p.tail(d); },
        24);
    // 豹子, 组三 and 组六 are shown only when exactly three positions are picked.
    if (p.n == 3)
        v.columns << colSanxingFormFor(config, 38);
    return v;
}

// 和值

ChartViewConfig ChartViewFactory::build2StarHezhi(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    const Value sum = [p](const ChartDigits& d, const ChartDigits*) { return p.sum(d); };
    // Two digits sum to 0 … 18, and sums of 10 and up count as big.
    v.columns << colSingleValue(QStringLiteral("和值分布"), 18, P4, sum, 22);
    addSizeParityRoute(v, sum, sumSmallBelow(2), 36);
    v.columns << colSingleValue(
        QStringLiteral("振幅"), 18, P2,
        [p](const ChartDigits& d, const ChartDigits* pr) {
            // The amplitude of the sum against the previous draw; without a previous draw it is
            // -1.
            return pr ? std::abs(p.sum(d) - p.sum(*pr)) : -1;
        },
        22);
    return v;
}

ChartViewConfig ChartViewFactory::build3StarHezhi(const StarPosConfig& config) {
    const Picked p(config);
    // Three digits sum to at most 27.
    ChartViewConfig v = hezhi(config, 27, 18);
    v.columns << colSingleValue(
        QStringLiteral("振幅"), 27, P2,
        [p](const ChartDigits& d, const ChartDigits* pr) {
            return pr ? std::abs(p.sum(d) - p.sum(*pr)) : -1;
        },
        18);
    return v;
}


// 跨度

ChartViewConfig ChartViewFactory::build2StarKuadu(const StarPosConfig& config) {
    // Starts from the shared span columns and adds the span's route and amplitude.
    const Picked p(config);
    ChartViewConfig v = kuadu(config);
    v.columns << colChoice(
        QStringLiteral("012路"), routes(),
        [p](const ChartDigits& d, const ChartDigits*) { return route(p.span(d)); }, 36);
    v.columns << colSingleValue(
        QStringLiteral("振幅"), 9, P3,
        [p](const ChartDigits& d, const ChartDigits* pr) {
            return pr ? std::abs(p.span(d) - p.span(*pr)) : -1;
        },
        26);
    return v;
}


// 和尾

ChartViewConfig ChartViewFactory::build2StarHewei(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v = hewei(config, true);
    v.columns << colChoice(
        QStringLiteral("012路"), routes(),
        [p](const ChartDigits& d, const ChartDigits*) { return route(p.tail(d)); }, 36);
    return v;
}


// 012路

ChartViewConfig ChartViewFactory::build1Star012Lu(const StarPosConfig& config) {
    const int pos = Picked(config).pos[0];
    ChartViewConfig v;
    // The route of the single digit, plus its remainders by 4 and 5; e.g. 7 hits 1, 3 and 2.
    v.columns << routeColumn(config.names.value(0), pos, P0, 50);
    v.columns << colChoice(
        QStringLiteral("除4余数"), numberLabels(0, 3),
        [pos](const ChartDigits& d, const ChartDigits*) { return mod(d[std::size_t(pos)], 4); }, 36);
    v.columns << colChoice(
        QStringLiteral("除5余数"), numberLabels(0, 4),
        [pos](const ChartDigits& d, const ChartDigits*) { return mod(d[std::size_t(pos)], 5); }, 32);
    return v;
}

ChartViewConfig ChartViewFactory::build2Star012Lu(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    v.columns << routeColumn(config.names.value(0), p.pos[0], P0, 36);
    v.columns << routeColumn(config.names.value(1), p.pos[1], P1, 36);
    // The labels 00 … 22 follow 3 × first route + second route; e.g. 4 and 8 have routes 1 and 2,
    // which gives index 5, the label 12.
    QStringList combos;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            combos << QString::number(a) + QString::number(b);
    v.columns << column(
        QStringLiteral("012路直选组合"), combos, 32, false, P0, kLine,
        [p](const ChartDigits& d, const ChartDigits*) { return 3 * route(p.at(d, 0)) + route(p.at(d, 1)); });
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStar012Lu(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    for (int i = 0; i < p.n; ++i)
        v.columns << routeColumn(config.names.value(i), p.pos[std::size_t(i)], palette(i), 30);
    // Each count column has labels 0 … n for the number of picked digits in route 0, 1 or 2.
    v.columns << countColumn(QStringLiteral("路码个数"), p.n, 0, p);
    v.columns << countColumn(QStringLiteral("1 路个数"), p.n, 1, p);
    v.columns << countColumn(QStringLiteral("2 路个数"), p.n, 2, p);
    return v;
}

// 形态

ChartViewConfig ChartViewFactory::build2StarXingtai(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    QStringList pairs;
    // The labels 00, 11 … 99 put each pair at the index of its digit; a non-pair gives -1 and no
    // hit.
    for (int i = 0; i <= 9; ++i)
        pairs << QString::number(i) + QString::number(i);
    v.columns << column(
        QStringLiteral("对子号"), pairs, 30, false, P0, kLine,
        [p](const ChartDigits& d, const ChartDigits*) { return p.at(d, 0) == p.at(d, 1) ? p.at(d, 0) : -1; });
    v.columns << colChoice(
        QStringLiteral("形态"), pairForm(),
        [p](const ChartDigits& d, const ChartDigits*) { return p.at(d, 0) == p.at(d, 1) ? 0 : 1; }, 38);
    // 9 and 0 are not consecutive.
    v.columns << colChoice(
        QStringLiteral("连号"), {QStringLiteral("连号"), QStringLiteral("非连")},
        [p](const ChartDigits& d, const ChartDigits*) {
            // The digits must be exactly one apart; e.g. 4, 5 and 5, 4 both count.
            return std::abs(p.at(d, 0) - p.at(d, 1)) == 1 ? 0 : 1;
        },
        38);
    // Compares the second digit with the first: 3 then 7 is 升, and 7 then 3 is 降.
    v.columns << colChoice(
        QStringLiteral("升降"), upDown(),
        [p](const ChartDigits& d, const ChartDigits*) { return upDownIndex(p.at(d, 1), p.at(d, 0)); }, 36);
    v.columns << colChoice(
        QStringLiteral("跨度分类"),
        {QStringLiteral("小跨\n0-3"), QStringLiteral("中跨\n4-6"), QStringLiteral("大跨\n7-9")},
        [p](const ChartDigits& d, const ChartDigits*) {
            // e.g. 1 and 8 span 7, which is 大跨.
            const int k = p.span(d);
            return k <= 3 ? 0 : k <= 6 ? 1 : 2;
        },
        44);
    return v;
}

ChartViewConfig ChartViewFactory::build3StarXingtai(const StarPosConfig& config) {
    ChartViewConfig v;
    v.columns << colSanxingFormFor(config, 60);
    // Appends all three ratio columns after the form column.
    v.columns << ratios(config, 36).columns;
    return v;
}


ChartViewConfig ChartViewFactory::buildZStarXingtai(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v = ratios(config, 30);
    // Counts the most copies of one digit, minus one: 3, 3, 7, 3, 1 give 2 and all-different
    // digits give 0; with nothing picked, the -1 marks no cell.
    v.columns << column(QStringLiteral("重号个数"), numberLabels(0, 4), 32, false, P0, kLine,
                        [p](const ChartDigits& d, const ChartDigits*) { return p.maxRepeat(d) - 1; });
    return v;
}

// 振幅

ChartViewConfig ChartViewFactory::build2StarZhenfu(const StarPosConfig& config) {
    // Uses the first two picked positions only.
    const Picked p(config);
    ChartViewConfig v;
    for (int i = 0; i < 2; ++i)
        v.columns << colSingleValue(
            config.names.value(i) + QStringLiteral("位振幅"), 9, palette(i),
            [p, i](const ChartDigits& d, const ChartDigits* pr) {
                // Compares each position with the same position of the previous draw; without a
                // previous draw there is no hit.
                return pr ? std::abs(p.at(d, i) - p.at(*pr, i)) : -1;
            },
            26);
    for (int i = 0; i < 2; ++i)
        v.columns << colChoice(
            config.names.value(i) + QStringLiteral("位升降"), upDown(),
            [p, i](const ChartDigits& d, const ChartDigits* pr) {
                // Compares the current digit with the previous one, so a rise is 升.
                return pr ? upDownIndex(p.at(d, i), p.at(*pr, i)) : -1;
            },
            36);
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStarZhenfu(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    // One amplitude column per picked position, each with labels 0 … 9.
    for (int i = 0; i < p.n; ++i)
        v.columns << colSingleValue(
            config.names.value(i) + QStringLiteral("位振幅"), 9, palette(i),
            [p, i](const ChartDigits& d, const ChartDigits* pr) {
                return pr ? std::abs(p.at(d, i) - p.at(*pr, i)) : -1;
            },
            24);
    // The sum amplitude runs 0 … 9n and is added only for two or more positions.
    if (p.n >= 2)
        v.columns << colSingleValue(
            QStringLiteral("和值振幅"), 9 * p.n, P2,
            [p](const ChartDigits& d, const ChartDigits* pr) {
                return pr ? std::abs(p.sum(d) - p.sum(*pr)) : -1;
            },
            18);
    return v;
}

// 邻期和

ChartViewConfig ChartViewFactory::build2StarLinqihe(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    const Value adjacent = [p](const ChartDigits& d, const ChartDigits* pr) {
        // The sum of this draw's and the previous draw's picked digits, or -1 without a previous
        // draw.
        return pr ? p.sum(d) + p.sum(*pr) : -1;
    };
    // Two sums of two digits run 0 … 36.
    v.columns << colSingleValue(QStringLiteral("邻期和"), 36, P4, adjacent, 18);
    // Two positions count 0 … 18 as small.
    addSizeParityRoute(v, adjacent, 19, 36);
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStarLinqihe(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    const Value adjacent = [p](const ChartDigits& d, const ChartDigits* pr) {
        return pr ? p.sum(d) + p.sum(*pr) : -1;
    };
    // Two sums of n digits reach 18n, and the values below 9n are small; e.g. three positions give
    // 0 … 54, big from 27.
    v.columns << colSingleValue(QStringLiteral("邻期和"), 18 * p.n, P4, adjacent, 14);
    addSizeParityRoute(v, adjacent, 9 * p.n, 36);
    return v;
}

// 最数

ChartViewConfig ChartViewFactory::build2StarZuishu(const StarPosConfig& config) {
    // largest and smallest are built once and feed both the distribution columns and the attribute
    // columns.
    const Picked p(config);
    const Value largest = [p](const ChartDigits& d, const ChartDigits*) { return p.maxDigit(d); };
    const Value smallest = [p](const ChartDigits& d, const ChartDigits*) { return p.minDigit(d); };
    ChartViewConfig v;
    v.columns << colSingleValue(QStringLiteral("最大号分布"), 9, P1, largest, 26);
    v.columns << colSingleValue(QStringLiteral("最小号分布"), 9, P0, smallest, 26);
    // The attribute columns mark 大/小 and 奇/偶 of the extreme digit by the digit thresholds.
    v.columns << attributeColumn(QStringLiteral("最大号属性"), 32, largest);
    v.columns << attributeColumn(QStringLiteral("最小号属性"), 32, smallest);
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStarZuishu(const StarPosConfig& config) {
    const Picked p(config);
    const Value largest = [p](const ChartDigits& d, const ChartDigits*) { return p.maxDigit(d); };
    const Value smallest = [p](const ChartDigits& d, const ChartDigits*) { return p.minDigit(d); };
    ChartViewConfig v;
    v.columns << colSingleValue(QStringLiteral("最大号分布"), 9, P1, largest, 26);
    v.columns << colSingleValue(QStringLiteral("最小号分布"), 9, P0, smallest, 26);
    // For an even count the upper of the two middle digits.
    if (p.n > 2)
        v.columns << colSingleValue(
            QStringLiteral("中间号分布"), 9, P3,
            [p](const ChartDigits& d, const ChartDigits*) { return p.sorted(d)[std::size_t(p.n / 2)]; }, 26);
    v.columns << attributeColumn(QStringLiteral("最大号属性"), 30, largest);
    v.columns << attributeColumn(QStringLiteral("最小号属性"), 30, smallest);
    return v;
}

// 遗漏

ChartViewConfig ChartViewFactory::build2StarYilou(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    // Just the two position number columns.
    v.columns << colPosNumber(config.names.value(0) + QStringLiteral("位号码分布"), p.pos[0], P0, kLine, 28);
    v.columns << colPosNumber(config.names.value(1) + QStringLiteral("位号码分布"), p.pos[1], P1, P0, 28);
    return v;
}

ChartViewConfig ChartViewFactory::buildMultiStarYilou(const StarPosConfig& config) {
    const Picked p(config);
    ChartViewConfig v;
    // One number column per picked position, and nothing else.
    for (int i = 0; i < p.n; ++i)
        v.columns << colPosNumber(config.names.value(i) + QStringLiteral("位号码分布"),
                                   p.pos[std::size_t(i)], palette(i), alternating(i), 26);
    return v;
}
