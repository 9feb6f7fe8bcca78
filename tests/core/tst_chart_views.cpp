/*
 * Checks every chart view that ChartViewFactory builds against a compact text signature, then
 * checks worked draws against the cells resolveCells marks as hit. signature() writes one entry
 * per column: title, labels shortened by labelsText, the width if all sub-columns share it, ball
 * and line colours as palette names, and "~" when hits are joined. ratios() and the k-constants
 * spell out column groups that many views share. workedDraws builds a one- or two-draw page with
 * page() and reads only the last row, the current draw.
 */
#include "charts/chart_grid_model.h"
#include "charts/chart_view_factory.h"

#include <QTest>

namespace {

// Palette colours print as P plus their index and the one line colour as L; any other colour
// prints in hex, so an unexpected colour shows in a failed comparison as its raw value.
QString colourName(ChartColor c) {
    static const QList<ChartColor> palette{0xFF0066CC, 0xFFD32F2F, 0xFF6A1B9A, 0xFF00897B, 0xFFE65100};
    if (c == 0xFFB90400)
        return u"L"_qs;
    const qsizetype i = palette.indexOf(c);
    return i >= 0 ? u"P"_qs + QString::number(i) : QString::number(c, 16);
}

// "0".."k" as "0-k", other labels listed.
QString labelsText(const QStringList& labels) {
    // An empty list is not a range and joins to an empty string.
    bool range = !labels.isEmpty();
    for (qsizetype i = 0; i < labels.size() && range; ++i)
        range = labels.at(i) == QString::number(i);
    return range ? u"0-"_qs + labels.last() : labels.join(u',');
}

// Per column: title[labels]width ball/line, "~" when hits are joined by a line.
QString signature(const ChartViewConfig& v) {
    QStringList cols;
    for (const ChartColumn& c : v.columns) {
        const QList<double> w = c.widths();
        // A column whose sub-columns differ in width prints "?" instead of a width.
        const bool uniform = std::all_of(w.begin(), w.end(), [&](double x) { return x == w.first(); });
        cols << c.title + u'[' + labelsText(c.labels()) + u']' +
                    (uniform ? QString::number(w.first()) : u"?"_qs) + u' ' + colourName(c.ballColor) + u'/' +
                    colourName(c.lineColor) + (c.drawLine ? u"~"_qs : QString());
    }
    return cols.join(u"; "_qs);
}

// Lists k:(n-k) from n down to 0, so ratios(3, 32) gives [3:0,2:1,1:2,0:3] at width 32. That tail
// repeats for the size, parity and prime ratio columns, with ball P0 and line L.
QString ratios(int n, int w) {
    QStringList l;
    for (int k = n; k >= 0; --k)
        l << QString::number(k) + u':' + QString::number(n - k);
    const QString tail = u'[' + l.join(u',') + u']' + QString::number(w) + u" P0/L"_qs;
    return u"大小比"_qs + tail + u"; 奇偶比"_qs + tail + u"; 质合比"_qs + tail;
}

// Shared tails: size, parity and 012-route columns at width 36, or size and parity at 38, none
// with a line.
const QString kSizeParityRoute36 = u"大小[大,小]36 P0/L; 奇偶[奇,偶]36 P0/L; 012路[0-2]36 P0/L"_qs;
const QString kSizeParity38 = u"大小[大,小]38 P0/L; 奇偶[奇,偶]38 P0/L"_qs;
const QString kAttributes = u"[大,小,奇,偶]"_qs;

// The draws as the grid gets them, newest first: the row above the current draw (its
// "previous") is the next newer one.
QList<DrawRecord> page(const QString& current, const QString& previous) {
    QList<DrawRecord> out;
    if (!previous.isEmpty())
        out << DrawRecord{u"2"_qs, previous, std::nullopt};
    out << DrawRecord{u"1"_qs, current, std::nullopt};
    return out;
}

} // namespace

class TestChartViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a star count, a tab, a view, and the expected signature of all its columns in
    // order.
    void catalogue_data() {
        QTest::addColumn<StarCount>("star");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");
        // The lambda only forwards to QTest::newRow so that each row fits in one call.
        const auto row = [](const char* name, StarCount s, const QString& tab, const QString& view,
                            const QString& cols) { QTest::newRow(name) << s << tab << view << cols; };
        const StarCount one = StarCount::one, two = StarCount::two, three = StarCount::three,
                        four = StarCount::four, five = StarCount::five, z = StarCount::composite;

        // One star: the position column and 振幅 draw lines, the attribute columns do not, and 振幅
        // uses ball P3.
        row("1 basic", one, u"万"_qs, u"基本走势"_qs,
            u"万位号码分布[0-9]28 P0/L~; 大小[大,小]38 P0/L; 奇偶[奇,偶]38 P0/L; 质合[质,合]38 P0/L; "
            "012路[0-2]32 P0/L; 振幅[0-9]26 P3/L~"_qs);
        row("1 route", one, u"十"_qs, u"012路"_qs,
            u"十位 012 路[0-2]50 P0/L~; 除4余数[0-3]36 P0/L; 除5余数[0-4]32 P0/L"_qs);
        row("1 amplitude", one, u"千"_qs, u"振幅"_qs, u"千位振幅[0-9]24 P0/L~"_qs);
        row("1 adjacent", one, u"万"_qs, u"邻期和"_qs, u"邻期和[0-18]14 P4/L~; "_qs + kSizeParityRoute36);
        row("1 omission", one, u"个"_qs, u"遗漏"_qs, u"个位号码分布[0-9]26 P0/L~"_qs);

        // In 号码分布 columns the ball colour follows the column's index, and every second column
        // takes P0 as its line colour, as 个位 P1/P0 shows here.
        row("2 basic", two, u"后二"_qs, u"基本走势"_qs,
            u"十位号码分布[0-9]26 P0/L~; 个位号码分布[0-9]26 P1/P0~; 大小[大大,大小,小大,小小]36 P0/L; "
            "奇偶[奇奇,奇偶,偶奇,偶偶]36 P0/L; 质合[质质,质合,合质,合合]36 P0/L; 跨度[0-9]24 P2/L~; "
            "和尾[0-9]24 P3/L~; 形态[对子,非对]40 P0/L"_qs);
        // Sum-distribution widths shrink as the range grows: 0-18 at 22, 0-27 at 18, 0-36 at 16,
        // 0-45 at 14.
        row("2 sum", two, u"后二"_qs, u"和值"_qs,
            u"和值分布[0-18]22 P4/L~; "_qs + kSizeParityRoute36 + u"; 振幅[0-18]22 P2/L~"_qs);
        row("2 span", two, u"后二"_qs, u"跨度"_qs,
            u"跨度分布[0-9]28 P2/L~; "_qs + kSizeParity38 + u"; 012路[0-2]36 P0/L; 振幅[0-9]26 P3/L~"_qs);
        row("2 tail", two, u"后二"_qs, u"和尾"_qs,
            u"和尾分布[0-9]28 P3/L~; "_qs + kSizeParity38 + u"; 质合[质,合]38 P0/L; 012路[0-2]36 P0/L"_qs);
        // The 012-route view for 万十 adds a column of the nine two-digit route combinations.
        row("2 route", two, u"万十"_qs, u"012路"_qs,
            u"万位 012 路[0-2]36 P0/L~; 十位 012 路[0-2]36 P1/L~; "
            "012路直选组合[00,01,02,10,11,12,20,21,22]32 P0/L"_qs);
        // The 跨度分类 labels hold a line break, which the signature keeps as is.
        row("2 form", two, u"后二"_qs, u"形态"_qs,
            u"对子号[00,11,22,33,44,55,66,77,88,99]30 P0/L; 形态[对子,非对]38 P0/L; 连号[连号,非连]38 P0/L; "
            "升降[升,降,平]36 P0/L; 跨度分类[小跨\n0-3,中跨\n4-6,大跨\n7-9]44 P0/L"_qs);
        row("2 amplitude", two, u"前二"_qs, u"振幅"_qs,
            u"万位振幅[0-9]26 P0/L~; 千位振幅[0-9]26 P1/L~; 万位升降[升,降,平]36 P0/L; 千位升降[升,降,平]36 P0/L"_qs);
        row("2 adjacent", two, u"后二"_qs, u"邻期和"_qs, u"邻期和[0-36]18 P4/L~; "_qs + kSizeParityRoute36);
        // The two-star 最数 view has no 中间号 column, and its attribute columns are 32 wide instead of
        // 30.
        row("2 extremes", two, u"后二"_qs, u"最数"_qs,
            u"最大号分布[0-9]26 P1/L~; 最小号分布[0-9]26 P0/L~; 最大号属性"_qs + kAttributes +
                u"32 P0/L; 最小号属性"_qs + kAttributes + u"32 P0/L"_qs);
        row("2 omission", two, u"百个"_qs, u"遗漏"_qs,
            u"百位号码分布[0-9]28 P0/L~; 个位号码分布[0-9]28 P1/P0~"_qs);

        row("3 basic", three, u"后三"_qs, u"基本走势"_qs,
            u"百位号码分布[0-9]24 P0/L~; 十位号码分布[0-9]24 P1/P0~; 个位号码分布[0-9]24 P2/L~; "_qs +
                ratios(3, 32) + u"; 跨度[0-9]24 P2/L~; 和尾[0-9]24 P3/L~; 形态[豹子,组三,组六]38 P0/L"_qs);
        row("3 sum", three, u"后三"_qs, u"和值"_qs,
            u"和值分布[0-27]18 P4/L~; "_qs + kSizeParityRoute36 +
                u"; 和尾[0-9]24 P3/L~; 振幅[0-27]18 P2/L~"_qs);
        row("3 span", three, u"后三"_qs, u"跨度"_qs, u"跨度分布[0-9]28 P2/L~; "_qs + kSizeParity38);
        row("3 tail", three, u"后三"_qs, u"和尾"_qs,
            u"和尾分布[0-9]28 P3/L~; "_qs + kSizeParity38 + u"; 质合[质,合]38 P0/L"_qs);
        // The route-count columns range from 0 to the number of picked positions: 0-3 here, 0-4
        // for four stars, 0-5 for five.
        row("3 route", three, u"万千十"_qs, u"012路"_qs,
            u"万位 012 路[0-2]30 P0/L~; 千位 012 路[0-2]30 P1/L~; 十位 012 路[0-2]30 P2/L~; 路码个数[0-3]28 "
            u"P0/L; "
            "1 路个数[0-3]28 P0/L; 2 路个数[0-3]28 P0/L"_qs);
        row("3 form", three, u"后三"_qs, u"形态"_qs, u"形态[豹子,组三,组六]60 P0/L; "_qs + ratios(3, 36));
        row("3 amplitude", three, u"后三"_qs, u"振幅"_qs,
            u"百位振幅[0-9]24 P0/L~; 十位振幅[0-9]24 P1/L~; 个位振幅[0-9]24 P2/L~; 和值振幅[0-27]18 P2/L~"_qs);
        row("3 adjacent", three, u"后三"_qs, u"邻期和"_qs, u"邻期和[0-54]14 P4/L~; "_qs + kSizeParityRoute36);
        row("3 extremes", three, u"后三"_qs, u"最数"_qs,
            u"最大号分布[0-9]26 P1/L~; 最小号分布[0-9]26 P0/L~; 中间号分布[0-9]26 P3/L~; 最大号属性"_qs +
                kAttributes + u"30 P0/L; 最小号属性"_qs + kAttributes + u"30 P0/L"_qs);
        row("3 omission", three, u"后三"_qs, u"遗漏"_qs,
            u"百位号码分布[0-9]26 P0/L~; 十位号码分布[0-9]26 P1/P0~; 个位号码分布[0-9]26 P2/L~"_qs);

        // Four-star position columns at width 24, used only by the basic view; the 遗漏 view lists
        // them at 26.
        const QString fourPn =
            u"千位号码分布[0-9]24 P0/L~; 百位号码分布[0-9]24 P1/P0~; 十位号码分布[0-9]24 P2/L~; "
            "个位号码分布[0-9]24 P3/P0~; "_qs;
        row("4 basic", four, u"后四"_qs, u"基本走势"_qs,
            fourPn + ratios(4, 32) + u"; 跨度[0-9]24 P2/L~; 和尾[0-9]24 P3/L~"_qs);
        row("4 sum", four, u"后四"_qs, u"和值"_qs,
            u"和值分布[0-36]16 P4/L~; "_qs + kSizeParityRoute36 + u"; 和尾[0-9]24 P3/L~"_qs);
        row("4 span", four, u"后四"_qs, u"跨度"_qs, u"跨度分布[0-9]28 P2/L~; "_qs + kSizeParity38);
        row("4 tail", four, u"后四"_qs, u"和尾"_qs, u"和尾分布[0-9]28 P3/L~; "_qs + kSizeParity38);
        row("4 route", four, u"后四"_qs, u"012路"_qs,
            u"千位 012 路[0-2]30 P0/L~; 百位 012 路[0-2]30 P1/L~; 十位 012 路[0-2]30 P2/L~; 个位 012 "
            u"路[0-2]30 P3/L~; "
            "路码个数[0-4]28 P0/L; 1 路个数[0-4]28 P0/L; 2 路个数[0-4]28 P0/L"_qs);
        row("4 form", four, u"后四"_qs, u"形态"_qs, ratios(4, 32));
        row("4 amplitude", four, u"万千十个"_qs, u"振幅"_qs,
            u"万位振幅[0-9]24 P0/L~; 千位振幅[0-9]24 P1/L~; 十位振幅[0-9]24 P2/L~; 个位振幅[0-9]24 P3/L~; "
            "和值振幅[0-36]18 P2/L~"_qs);
        row("4 adjacent", four, u"后四"_qs, u"邻期和"_qs, u"邻期和[0-72]14 P4/L~; "_qs + kSizeParityRoute36);
        row("4 extremes", four, u"后四"_qs, u"最数"_qs,
            u"最大号分布[0-9]26 P1/L~; 最小号分布[0-9]26 P0/L~; 中间号分布[0-9]26 P3/L~; 最大号属性"_qs +
                kAttributes + u"30 P0/L; 最小号属性"_qs + kAttributes + u"30 P0/L"_qs);
        row("4 omission", four, u"后四"_qs, u"遗漏"_qs,
            u"千位号码分布[0-9]26 P0/L~; 百位号码分布[0-9]26 P1/P0~; 十位号码分布[0-9]26 P2/L~; "
            "个位号码分布[0-9]26 P3/P0~"_qs);

        const QString fivePn =
            u"万位号码分布[0-9]24 P0/L~; 千位号码分布[0-9]24 P1/P0~; 百位号码分布[0-9]24 P2/L~; "
            "十位号码分布[0-9]24 P3/P0~; 个位号码分布[0-9]24 P4/L~; "_qs;
        // In this loop, five-star and composite get the same signature for every view; they differ
        // only in 形态, added after it.
        for (const auto& [s, tab] : {std::pair{five, u"五星"_qs}, std::pair{z, u"综合"_qs}}) {
            // Row names get a "5 " or "Z " prefix so the two passes do not produce the same data
            // tag.
            const QByteArray p = s == five ? "5 " : "Z ";
            const auto name = [&](const char* v) { return QByteArray(p + v); };
            row(name("basic").constData(), s, tab, u"基本走势"_qs,
                fivePn + ratios(5, 32) + u"; 跨度[0-9]24 P2/L~; 和尾[0-9]24 P3/L~"_qs);
            row(name("sum").constData(), s, tab, u"和值"_qs,
                u"和值分布[0-45]14 P4/L~; "_qs + kSizeParityRoute36 + u"; 和尾[0-9]24 P3/L~"_qs);
            row(name("span").constData(), s, tab, u"跨度"_qs, u"跨度分布[0-9]28 P2/L~; "_qs + kSizeParity38);
            row(name("tail").constData(), s, tab, u"和尾"_qs, u"和尾分布[0-9]28 P3/L~; "_qs + kSizeParity38);
            row(name("route").constData(), s, tab, u"012路"_qs,
                u"万位 012 路[0-2]30 P0/L~; 千位 012 路[0-2]30 P1/L~; 百位 012 路[0-2]30 P2/L~; "
                "十位 012 路[0-2]30 P3/L~; 个位 012 路[0-2]30 P4/L~; 路码个数[0-5]28 P0/L; 1 路个数[0-5]28 "
                "P0/L; "
                "2 路个数[0-5]28 P0/L"_qs);
            row(name("amplitude").constData(), s, tab, u"振幅"_qs,
                u"万位振幅[0-9]24 P0/L~; 千位振幅[0-9]24 P1/L~; 百位振幅[0-9]24 P2/L~; 十位振幅[0-9]24 "
                u"P3/L~; "
                "个位振幅[0-9]24 P4/L~; 和值振幅[0-45]18 P2/L~"_qs);
            row(name("adjacent").constData(), s, tab, u"邻期和"_qs,
                u"邻期和[0-90]14 P4/L~; "_qs + kSizeParityRoute36);
            row(name("extremes").constData(), s, tab, u"最数"_qs,
                u"最大号分布[0-9]26 P1/L~; 最小号分布[0-9]26 P0/L~; 中间号分布[0-9]26 P3/L~; 最大号属性"_qs +
                    kAttributes + u"30 P0/L; 最小号属性"_qs + kAttributes + u"30 P0/L"_qs);
            row(name("omission").constData(), s, tab, u"遗漏"_qs,
                u"万位号码分布[0-9]26 P0/L~; 千位号码分布[0-9]26 P1/P0~; 百位号码分布[0-9]26 P2/L~; "
                "十位号码分布[0-9]26 P3/P0~; 个位号码分布[0-9]26 P4/L~"_qs);
        }
        row("5 form", five, u"五星"_qs, u"形态"_qs, ratios(5, 30));
        // Composite 形态 adds 重号个数, ranging 0 to 4.
        row("Z form", z, u"综合"_qs, u"形态"_qs, ratios(5, 30) + u"; 重号个数[0-4]32 P0/L"_qs);
    }
    void catalogue() {
        QFETCH(StarCount, star);
        QFETCH(QString, tab);
        QFETCH(QString, view);
        QFETCH(QString, columns);
        // The tab must exist for the star count and the view must build from it before the
        // signature is compared.
        const auto config = StarPosTables::find(star, tab);
        QVERIFY(config);
        const auto v = ChartViewFactory::build(star, view, *config);
        QVERIFY(v);
        QCOMPARE(signature(*v), columns);
    }

    // One star offers five views and three stars offer all ten. Views outside a star's list, and
    // unknown names, build nothing.
    void offeredViews() {
        QCOMPARE(ChartViewFactory::offeredViews(StarCount::one),
                 (QStringList{u"基本走势"_qs, u"012路"_qs, u"振幅"_qs, u"邻期和"_qs, u"遗漏"_qs}));
        QCOMPARE(ChartViewFactory::offeredViews(StarCount::three), ChartViewFactory::viewNames());
        QCOMPARE(ChartViewFactory::viewNames().size(), 10);
        for (const QString& v : {u"和值"_qs, u"跨度"_qs, u"和尾"_qs, u"形态"_qs, u"最数"_qs})
            QVERIFY(!ChartViewFactory::build(StarCount::one, v, StarPosConfig::of({0})));
        QVERIFY(!ChartViewFactory::build(StarCount::two, u"走势"_qs, StarPosConfig::of({3, 4})));
    }

    // Hit labels of the current draw's row per column ("+" between two hits), columns joined by "|".
    void workedDraws_data() {
        QTest::addColumn<StarCount>("star");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("previous"); // empty: first row of the page
        QTest::addColumn<QString>("hits");
        const auto row = [](const char* name, StarCount s, const QString& tab, const QString& view,
                            const QString& cur, const QString& prev, const QString& hits) {
            QTest::newRow(name) << s << tab << view << cur << prev << hits;
        };
        const StarCount one = StarCount::one, two = StarCount::two, three = StarCount::three,
                        four = StarCount::four, five = StarCount::five, z = StarCount::composite;
        // 后二 of 3,8,2,9,1 is 9,1: 大小, 奇奇, 合质 with 1 counted as prime, span 8, sum 10 with tail 0,
        // not a pair.
        row("2 后二 basic", two, u"后二"_qs, u"基本走势"_qs, u"3,8,2,9,1"_qs, {},
            u"9|1|大小|奇奇|合质|8|0|非对"_qs);
        // 5,5,2 is two big to one small and two odd to one even; all three are prime, giving 3:0.
        // Span is 3, tail of 12 is 2, and the one pair makes it 组三.
        row("3 后三 basic", three, u"后三"_qs, u"基本走势"_qs, u"0,0,5,5,2"_qs, {},
            u"5|5|2|2:1|2:1|3:0|3|2|组三"_qs);
        row("3 后三 form", three, u"后三"_qs, u"形态"_qs, u"0,0,5,5,2"_qs, {}, u"组三|2:1|2:1|3:0"_qs);
        row("3 豹子 and 组六", three, u"前三"_qs, u"基本走势"_qs, u"4,4,4,1,2"_qs, {},
            u"4|4|4|0:3|0:3|0:3|0|2|豹子"_qs);
        row("3 组六", three, u"中三"_qs, u"形态"_qs, u"9,0,1,2,9"_qs, {}, u"组六|0:3|1:2|2:1"_qs);
        // 7,7,7,0,7 gives 4:1 in each ratio, since 0 is small, even and not prime, and 重号个数 is 3.
        // Five different digits give 0.
        row("Z 7 7 7 0 7", z, u"综合"_qs, u"形态"_qs, u"7,7,7,0,7"_qs, {}, u"4:1|4:1|4:1|3"_qs);
        row("Z all different", z, u"综合"_qs, u"形态"_qs, u"0,1,2,3,4"_qs, {}, u"0:5|2:3|3:2|0"_qs);
        // For sorted 1,4,6,8, the max 8 is 大+偶, the min 1 is 小+奇, and 中间号 is 6. For 0,3,3,5,9 it
        // is 3.
        row("4 最数 1 8 4 6", four, u"后四"_qs, u"最数"_qs, u"0,1,8,4,6"_qs, {}, u"8|1|6|大+偶|小+奇"_qs);
        row("5 最数 middle", five, u"五星"_qs, u"最数"_qs, u"9,0,3,3,5"_qs, {}, u"9|0|3|大+奇|小+偶"_qs);
        row("2 最数", two, u"后二"_qs, u"最数"_qs, u"0,0,0,3,7"_qs, {}, u"7|3|大+奇|小+奇"_qs);
        // 7 leaves 1 when divided by 3, 3 by 4 and 2 by 5.
        row("1 012路 7", one, u"万"_qs, u"012路"_qs, u"7,0,0,0,0"_qs, {}, u"1|3|2"_qs);
        // 百 is position 2: current 7 and previous 2 give 振幅 |7 - 2| = 5.
        row("1 basic with previous", one, u"百"_qs, u"基本走势"_qs, u"0,0,7,0,0"_qs, u"9,9,2,9,9"_qs,
            u"7|大|奇|质|1|5"_qs);
        // A first row has no previous draw, so no amplitude or 升降 column has a hit.
        row("2 amplitude first row", two, u"后二"_qs, u"振幅"_qs, u"3,8,2,9,1"_qs, {}, u"|||"_qs);
        // 后二 9,1 against 5,4: 振幅 4 and 3; 9 > 5 rises and 1 < 4 falls.
        row("2 amplitude", two, u"后二"_qs, u"振幅"_qs, u"3,8,2,9,1"_qs, u"0,0,0,5,4"_qs, u"4|3|升|降"_qs);
        row("2 amplitude flat", two, u"前二"_qs, u"振幅"_qs, u"3,8,2,9,1"_qs, u"3,8,0,0,0"_qs,
            u"0|0|平|平"_qs);
        // 4 + 5 = 9: 小, 奇, 9 mod 3 = 0, and no amplitude on a first row.
        row("2 sum first row", two, u"后二"_qs, u"和值"_qs, u"0,0,0,4,5"_qs, {}, u"9|小|奇|0|"_qs);
        // 4 + 6 = 10 is 大, and the previous sum 0 + 1 = 1 gives amplitude 9.
        row("2 sum 10 is big", two, u"后二"_qs, u"和值"_qs, u"0,0,0,4,6"_qs, u"0,0,0,0,1"_qs,
            u"10|大|偶|1|9"_qs);
        row("2 adjacent first row", two, u"后二"_qs, u"邻期和"_qs, u"0,0,0,9,9"_qs, {}, u"|||"_qs);
        // 邻期和 adds the picked digits of this draw and the one above: 9+9+0+0 = 18 is 小. One more
        // gives 19, which is 大 with route 1.
        row("2 adjacent 18 small", two, u"后二"_qs, u"邻期和"_qs, u"0,0,0,9,9"_qs, u"5,5,5,0,0"_qs,
            u"18|小|偶|0"_qs);
        row("2 adjacent 19 big", two, u"后二"_qs, u"邻期和"_qs, u"0,0,0,9,9"_qs, u"5,5,5,0,1"_qs,
            u"19|大|奇|1"_qs);
        row("5 adjacent first row", five, u"五星"_qs, u"邻期和"_qs, u"9,9,9,9,9"_qs, {}, u"|||"_qs);
        // Five-star 邻期和: 9*4 + 8 = 44 above an all-zero draw is 小, even, with route 2.
        row("5 adjacent 44 small", five, u"五星"_qs, u"邻期和"_qs, u"9,9,9,9,8"_qs, u"0,0,0,0,0"_qs,
            u"44|小|偶|2"_qs);
        // One-star 邻期和: 5 + 4 = 9 counts as 大.
        row("1 adjacent 9 big", one, u"个"_qs, u"邻期和"_qs, u"0,0,0,0,5"_qs, u"0,0,0,0,4"_qs,
            u"9|大|奇|0"_qs);
        row("Z amplitude first row", z, u"综合"_qs, u"振幅"_qs, u"1,2,3,4,5"_qs, {}, u"|||||"_qs);
        // Per position |1-5|, |2-4|, 0, 2 and 4; both sums are 15, so the sum amplitude is 0.
        row("Z amplitude", z, u"综合"_qs, u"振幅"_qs, u"1,2,3,4,5"_qs, u"5,4,3,2,1"_qs, u"4|2|0|2|4|0"_qs);
        // 4+4+5 = 13 is 小. 14 is 大, with amplitude 1 against the 13 above.
        row("3 sum 13 small", three, u"后三"_qs, u"和值"_qs, u"0,0,4,4,5"_qs, {}, u"13|小|奇|1|3|"_qs);
        row("3 sum 14 big", three, u"后三"_qs, u"和值"_qs, u"0,0,4,5,5"_qs, u"0,0,4,4,5"_qs,
            u"14|大|偶|2|4|1"_qs);
        // Five-star sums: 22 is 小 and 23 大, with tails 2 and 3 and routes 1 and 2.
        row("5 sum 22 small", five, u"五星"_qs, u"和值"_qs, u"4,4,4,5,5"_qs, {}, u"22|小|偶|1|2"_qs);
        row("5 sum 23 big", five, u"五星"_qs, u"和值"_qs, u"4,4,5,5,5"_qs, {}, u"23|大|奇|2|3"_qs);
        // 0,9 spans 9 and the previous 3,3 spans 0, so the amplitude column hits 9.
        row("2 span", two, u"后二"_qs, u"跨度"_qs, u"0,0,0,0,9"_qs, u"0,0,0,3,3"_qs, u"9|大|奇|0|9"_qs);
        row("4 span", four, u"后四"_qs, u"跨度"_qs, u"0,4,4,4,4"_qs, {}, u"0|小|偶"_qs);
        // 9 + 8 = 17 has tail 7: 大, 奇, 质, route 1. 9+9+8 = 26 gives tail 6, which is 合.
        row("2 tail", two, u"后二"_qs, u"和尾"_qs, u"0,0,0,9,8"_qs, {}, u"7|大|奇|质|1"_qs);
        row("3 tail 9 9 8", three, u"后三"_qs, u"和尾"_qs, u"0,0,9,9,8"_qs, {}, u"6|大|偶|合"_qs);
        // 7 and 5 are routes 1 and 2, giving the combination 12.
        row("2 route", two, u"后二"_qs, u"012路"_qs, u"0,0,0,7,5"_qs, {}, u"1|2|12"_qs);
        // 路码个数 counts digits of route 0: 3,4,8 has one of each route, and 0,3,6,9,1 has four of
        // route 0 and one of route 1.
        row("3 route counts", three, u"后三"_qs, u"012路"_qs, u"0,0,3,4,8"_qs, {}, u"0|1|2|1|1|1"_qs);
        row("5 route counts", five, u"五星"_qs, u"012路"_qs, u"0,3,6,9,1"_qs, {}, u"0|0|0|0|1|4|1|0"_qs);
        // A pair hits its 对子号 cell. 9,0 counts as neither pair nor consecutive, and span 6 falls
        // in 中跨.
        row("2 form pair", two, u"后二"_qs, u"形态"_qs, u"0,0,0,4,4"_qs, {}, u"44|对子|非连|平|小跨\n0-3"_qs);
        row("2 form 9 0", two, u"后二"_qs, u"形态"_qs, u"0,0,0,9,0"_qs, {}, u"|非对|非连|降|大跨\n7-9"_qs);
        row("2 form consecutive", two, u"后二"_qs, u"形态"_qs, u"0,0,0,4,5"_qs, {},
            u"|非对|连号|升|小跨\n0-3"_qs);
        row("2 form span 6", two, u"后二"_qs, u"形态"_qs, u"0,0,0,8,2"_qs, {}, u"|非对|非连|降|中跨\n4-6"_qs);
        // Four-star 遗漏 of 9,1,2,3,4 covers positions 1 to 4, giving 1, 2, 3, 4.
        row("4 omission", four, u"后四"_qs, u"遗漏"_qs, u"9,1,2,3,4"_qs, {}, u"1|2|3|4"_qs);
    }
    void workedDraws() {
        QFETCH(StarCount, star);
        QFETCH(QString, tab);
        QFETCH(QString, view);
        QFETCH(QString, current);
        QFETCH(QString, previous);
        QFETCH(QString, hits);
        // find is dereferenced directly, so every tab in this table must exist for its star count.
        const auto v = ChartViewFactory::build(star, view, *StarPosTables::find(star, tab));
        QVERIFY(v);
        // page() puts the previous draw first, so the current draw's row is the last row of each
        // column grid.
        const QList<ChartCellGrid> cells = ChartGridModel::resolveCells(*v, page(current, previous));
        QStringList cols;
        for (const ChartCellGrid& column : cells) {
            QStringList h;
            for (const ChartCell& c : column.last()) {
                if (c.isHit())
                    h << c.text;
                QVERIFY(!c.text.isEmpty()); // every cell shows its label
            }
            cols << h.join(u'+');
        }
        QCOMPARE(cols.join(u'|'), hits);
    }
};

QTEST_GUILESS_MAIN(TestChartViews)
#include "tst_chart_views.moc"
