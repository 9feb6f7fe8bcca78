/*
 * Tests the chart core without a GUI: parsing draw codes, position tables and digit operations,
 * value rules, omission statistics, and how ChartGridModel::resolveCells turns draws into
 * per-column cell rows. The helpers build small inputs. draws() wraps bare codes as DrawRecords,
 * statsFor() builds a two-sub-column grid for ChartStats::compute, and hitLabels() reduces a cell
 * row to its hit texts. Rows are given newest first, so row 0 is the latest draw and current
 * omission counts from the top. Each data-driven test pairs a _data table with a body that fetches
 * its columns by name.
 */
#include "charts/chart_grid_model.h"
#include "charts/chart_rules.h"
#include "charts/chart_view_factory.h"
#include "charts/star_pos_config.h"

#include <QTest>

using Hits = QList<int>;

namespace {

// Each code becomes a DrawRecord with an empty issue and no time, kept in the given order, which
// the grid and the statistics use as row order.
QList<DrawRecord> draws(const QStringList& codes) {
    QList<DrawRecord> out;
    for (const QString& c : codes)
        out << DrawRecord{QString(), c, std::nullopt};
    return out;
}

// One column of `n` sub-columns and `rows` rows; sub-column 0 is hit in `hitRows`, sub-column 1 never.
ChartStats statsFor(int rows, const Hits& hitRows) {
    ChartColumn col;
    col.subColumns = {{u"a"_qs, 10}, {u"b"_qs, 10}};
    ChartCellGrid grid;
    for (int i = 0; i < rows; ++i)
        grid << ChartCellRow{
            {u"a"_qs, hitRows.contains(i) ? ChartCellStatus::selected : ChartCellStatus::unselected},
            {u"b"_qs, ChartCellStatus::unselected}};
    return ChartStats::compute({col}, {grid});
}

// Joins the texts of the hit cells with "+", so a row hitting 大 and 偶 gives "大+偶" and a row with
// no hit gives an empty string.
QString hitLabels(const ChartCellRow& row) {
    QStringList out;
    for (const ChartCell& c : row)
        if (c.isHit())
            out << c.text;
    return out.join(u'+');
}

} // namespace

class TestChartModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionOperations() {
        // With digits 7,9,9,8,0 and positions 1 to 3 the picked digits are 9,9,8: sum 26, its last
        // digit 6, span 9 - 8 = 1.
        const ChartDigits d{7, 9, 9, 8, 0};
        const StarPosConfig mid = StarPosConfig::of({1, 2, 3});
        QCOMPARE(mid.names, (QStringList{u"千"_qs, u"百"_qs, u"十"_qs}));
        QCOMPARE(mid.pick(d), (QList<int>{9, 9, 8}));
        QCOMPARE(mid.sum(d), 26);
        QCOMPARE(mid.sumTail(d), 6);
        QCOMPARE(mid.span(d), 1);
        // Span is the largest minus the smallest picked digit, so equal digits give 0, and
        // positions 3 and 4 over 0 and 9 give 9.
        QCOMPARE(StarPosConfig::of({0, 1, 2}).span({3, 3, 3, 0, 0}), 0);
        QCOMPARE(StarPosConfig::of({3, 4}).span({5, 5, 5, 0, 9}), 9);
        QCOMPARE(StarPosConfig::of({4}).sumTail({0, 0, 0, 0, 7}), 7);
    }

    // Tab order per star count is checked as a whole list, and the default tab must be one of
    // them.
    void tables_data() {
        QTest::addColumn<StarCount>("star");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("defaultTab");
        QTest::newRow("一星") << StarCount::one
                              << QStringList{u"万"_qs, u"千"_qs, u"百"_qs, u"十"_qs, u"个"_qs} << u"万"_qs;
        QTest::newRow("二星") << StarCount::two
                              << QStringList{u"前二"_qs, u"后二"_qs, u"百十"_qs, u"百个"_qs, u"万十"_qs,
                                             u"万个"_qs, u"千百"_qs, u"千十"_qs, u"千个"_qs, u"十个"_qs}
                              << u"后二"_qs;
        QTest::newRow("三星") << StarCount::three
                              << QStringList{u"前三"_qs,   u"中三"_qs,   u"后三"_qs,   u"万千十"_qs,
                                             u"万千个"_qs, u"万百十"_qs, u"万百个"_qs, u"万十个"_qs,
                                             u"千百个"_qs, u"千十个"_qs}
                              << u"后三"_qs;
        QTest::newRow("四星") << StarCount::four
                              << QStringList{u"前四"_qs, u"后四"_qs, u"万千百个"_qs, u"万千十个"_qs,
                                             u"万百十个"_qs}
                              << u"后四"_qs;
        QTest::newRow("五星") << StarCount::five << QStringList{u"五星"_qs} << u"五星"_qs;
        QTest::newRow("综合") << StarCount::composite << QStringList{u"综合"_qs} << u"综合"_qs;
    }
    void tables() {
        QFETCH(StarCount, star);
        QFETCH(QStringList, tabs);
        QFETCH(QString, defaultTab);
        QStringList names;
        for (const StarPosTab& t : StarPosTables::tabs(star)) {
            names << t.name;
            // Every tab lists its positions in ascending order, with exactly one name per
            // position.
            QVERIFY(std::is_sorted(t.config.positions.begin(), t.config.positions.end()));
            QCOMPARE(t.config.names.size(), t.config.positions.size());
        }
        QCOMPARE(names, tabs);
        QCOMPARE(StarPosTables::defaultTab(star), defaultTab);
        QVERIFY(StarPosTables::find(star, defaultTab).has_value());
        // starCountName and starCountFromName must round-trip for every star count in the table.
        QCOMPARE(starCountFromName(starCountName(star)), star);
    }

    void positionsOfNamedTabs_data() {
        QTest::addColumn<StarCount>("star");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("后二") << StarCount::two << u"后二"_qs << QList<int>{3, 4};
        // Two names can select the same positions: 十个 and 后二 both give 3,4.
        QTest::newRow("十个 = 后二") << StarCount::two << u"十个"_qs << QList<int>{3, 4};
        QTest::newRow("万十") << StarCount::two << u"万十"_qs << QList<int>{0, 3};
        QTest::newRow("中三") << StarCount::three << u"中三"_qs << QList<int>{1, 2, 3};
        QTest::newRow("千十个") << StarCount::three << u"千十个"_qs << QList<int>{1, 3, 4};
        QTest::newRow("后四") << StarCount::four << u"后四"_qs << QList<int>{1, 2, 3, 4};
        QTest::newRow("万千十个") << StarCount::four << u"万千十个"_qs << QList<int>{0, 1, 3, 4};
        QTest::newRow("综合") << StarCount::composite << u"综合"_qs << QList<int>{0, 1, 2, 3, 4};
    }
    void positionsOfNamedTabs() {
        QFETCH(StarCount, star);
        QFETCH(QString, tab);
        QFETCH(QList<int>, positions);
        QCOMPARE(StarPosTables::find(star, tab)->positions, positions);
        // find returns an optional, and 万百 is not in the two-star table, so it yields none.
        QVERIFY(!StarPosTables::find(StarCount::two, u"万百"_qs));
    }

    void valueRules() {
        using namespace ChartRules;
        // isPrime counts 1 as prime and 0 as not; digits 5 to 9 are big; route is the remainder by
        // 3 kept non-negative, so -1 gives 2.
        QVERIFY(isPrime(1) && isPrime(2) && isPrime(7));
        QVERIFY(!isPrime(0) && !isPrime(4) && !isPrime(9));
        QVERIFY(!isOdd(0) && !isBig(0) && route(0) == 0);
        QVERIFY(isBig(5) && !isBig(4));
        QCOMPARE(route(-1), 2);
        // The bounds for 2 to 5 are not evenly spaced: 10, 14, 18, then 23.
        QCOMPARE(sumSmallBelow(2), 10);
        QCOMPARE(sumSmallBelow(3), 14);
        QCOMPARE(sumSmallBelow(4), 18);
        QCOMPARE(sumSmallBelow(5), 23);
    }

    void stats_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Hits>("hitRows");
        QTest::addColumn<Hits>("expected"); // the five rows for sub-column 0
        // Expected rows follow ChartStats::rowTitles: occurrences, current, previous, average and
        // maximum omission. For hits at 0 and 5 of 30 rows: 2 hits, current 0, previous gap rows
        // 1-4 = 4, average 28 misses / 2 hits = 14, longest gap rows 6-29 = 24.
        QTest::newRow("hits at 0 and 5") << 30 << Hits{0, 5} << Hits{2, 0, 4, 14, 24};
        // Without any hit, current, average and maximum are the full row count and previous
        // omission is 0.
        QTest::newRow("never hit") << 30 << Hits{} << Hits{0, 30, 0, 30, 30};
        // With a single hit, previous omission is the gap below it: 0 for a hit at 29, and 26 for
        // a hit at 3 (rows 4 to 29).
        QTest::newRow("single hit at 29") << 30 << Hits{29} << Hits{1, 29, 0, 29, 29};
        QTest::newRow("single hit at 3") << 30 << Hits{3} << Hits{1, 3, 26, 29, 26};
        QTest::newRow("longest gap inside") << 30 << Hits{2, 20, 25} << Hits{3, 2, 17, 9, 17};
        // Five rows with hits at 0 and 2 leave 3 misses over 2 hits; 1.5 is shown as 2.
        QTest::newRow("half rounds up") << 5 << Hits{0, 2} << Hits{2, 0, 1, 2, 2};
        QTest::newRow("every row") << 4 << Hits{0, 1, 2, 3} << Hits{4, 0, 0, 0, 0};
        // Zero rows gives zeros everywhere, the never-hit sub-column included.
        QTest::newRow("no rows") << 0 << Hits{} << Hits{0, 0, 0, 0, 0};
    }
    void stats() {
        QFETCH(int, rows);
        QFETCH(Hits, hitRows);
        QFETCH(Hits, expected);
        const ChartStats s = statsFor(rows, hitRows);
        Hits got, never;
        for (int r = 0; r < ChartStats::rowCount; ++r) {
            got << s.value(0, ChartStats::Row(r), 0);
            never << s.value(0, ChartStats::Row(r), 1);
        }
        QCOMPARE(got, expected);
        // Sub-column 1 is never hit, so it always gives the all-miss pattern for the given row
        // count.
        QCOMPARE(never, (Hits{0, rows, 0, rows, rows}));
    }

    void statsCountBothHitsOfARow() {
        // 最大号属性 hits two sub-columns per row.
        const ChartViewConfig v = ChartViewFactory::build2StarZuishu(StarPosConfig::of({3, 4}));
        const ChartGridData g =
            ChartGridModel::build(v, draws({u"0,0,0,7,3"_qs, u"0,0,0,8,1"_qs, u"0,0,0,2,4"_qs}));
        // Largest digits 7, 8, 4: 大 twice, 小 once, 奇 once, 偶 twice.
        const ChartStats::ColumnRows& attr = g.stats.columns.at(2);
        // Both cells hit in a row count, so the four counts add up to twice the three rows.
        QCOMPARE(attr[ChartStats::occurrences], (QList<int>{2, 1, 1, 2}));
        // Current omission counts rows from the newest: 小 waits two rows for its only hit at row
        // 2, and 偶 one row for its hit at row 1.
        QCOMPARE(attr[ChartStats::currentOmission], (QList<int>{0, 2, 0, 1}));
        QCOMPARE(ChartStats::rowTitles(), (QStringList{u"出现次数"_qs, u"当前遗漏"_qs, u"上期遗漏"_qs,
                                                       u"平均遗漏"_qs, u"最大遗漏"_qs}));
    }

    void resolveCells() {
        // 一星 万: position number, four choices, 振幅 against the row above.
        const ChartViewConfig v = ChartViewFactory::build1StarBasic(StarPosConfig::of({0}));
        // A code that fails to parse gives a row of empty cells in every column. The next draw
        // then has no previous, so its 振幅 stays empty.
        const QList<ChartCellGrid> cells =
            ChartGridModel::resolveCells(v, draws({u"7,0,0,0,0"_qs, u" 2 , 1,1, 1 ,1"_qs, u"3,x,0,0,0"_qs,
                                                    u"4,0,0,0"_qs, u"9,0,0,0,0"_qs, u"1,0,0,0,0,8"_qs}));
        // resolveCells returns one grid per view column, each with one row per draw and one cell
        // per sub-column.
        QCOMPARE(cells.size(), v.columns.size());
        QStringList rows;
        for (qsizetype r = 0; r < 6; ++r) {
            QStringList cols;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                QCOMPARE(cells[c][r].size(), v.columns[c].subColumns.size());
                cols << hitLabels(cells[c][r]);
            }
            rows << cols.join(u'|');
        }
        QCOMPARE(rows, (QStringList{
                           u"7|大|奇|质|1|"_qs,  // first row: no row above
                           u"2|小|偶|质|2|5"_qs, // spaces read away; 振幅 |2 - 7|
                           u"|||||"_qs,          // a piece that is no number
                           u"|||||"_qs,          // four numbers
                           u"9|大|奇|合|0|"_qs,  // the unreadable draw above leaves no previous
                           u"1|小|奇|质|1|8"_qs, // a sixth number is ignored
                       }));
        // Empty cells carry no text.
        QCOMPARE(cells[0][2].first(), ChartCell());
        // Cells that are not hit keep their label text; only rows of unreadable draws have empty
        // cells.
        QCOMPARE(cells[0][0][3], (ChartCell{u"3"_qs, ChartCellStatus::unselected}));
    }

    void parseCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("digits"); // empty: unreadable
        QTest::newRow("plain") << u"1,2,3,4,5"_qs << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("spaces") << u" 0 ,9, 8 ,7,6 "_qs << QList<int>{0, 9, 8, 7, 6};
        QTest::newRow("above 9") << u"1,2,3,4,10"_qs << QList<int>{};
        QTest::newRow("below 0") << u"-1,2,3,4,5"_qs << QList<int>{};
        QTest::newRow("four numbers") << u"1,2,3,4"_qs << QList<int>{};
        QTest::newRow("empty") << QString() << QList<int>{};
    }
    // Any piece outside 0-9, fewer than five pieces, or an empty code gives no value; spaces
    // around pieces are dropped.
    void parseCode() {
        QFETCH(QString, code);
        QFETCH(QList<int>, digits);
        const std::optional<ChartDigits> d = ChartGridModel::parseCode(code);
        QCOMPARE(d.has_value(), !digits.isEmpty());
        if (d)
            QCOMPARE(QList<int>(d->begin(), d->end()), digits);
    }

    // A builder that returns the wrong number of cells, here one cell for two sub-columns, turns
    // that row into two default cells. A row of the right length is kept as built.
    void builderOfTheWrongLengthGivesAnEmptyRow() {
        ChartColumn c;
        c.subColumns = {{u"0"_qs, 20}, {u"1"_qs, 20}};
        // The second argument points to the previous draw's digits; this builder ignores it.
        c.builder = [](const ChartDigits& d, const ChartDigits*) {
            return d[0] == 0 ? ChartCellRow{{u"0"_qs, ChartCellStatus::selected}} // one cell short
                             : ChartCellRow{{u"0"_qs, ChartCellStatus::unselected},
                                            {u"1"_qs, ChartCellStatus::selected}};
        };
        const QList<ChartCellGrid> cells =
            ChartGridModel::resolveCells(ChartViewConfig{{c}}, draws({u"0,0,0,0,0"_qs, u"1,0,0,0,0"_qs}));
        QCOMPARE(cells[0][0], (ChartCellRow{ChartCell(), ChartCell()}));
        QCOMPARE(hitLabels(cells[0][1]), u"1"_qs);
    }

    void shortenIssue_data() {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date and serial") << u"20260521-0957"_qs << u"0957"_qs;
        QTest::newRow("last dash") << u"2026-05-21-088"_qs << u"088"_qs;
        QTest::newRow("eleven digits") << u"20260521095"_qs << u"21095"_qs;
        QTest::newRow("five") << u"12345"_qs << u"12345"_qs;
        QTest::newRow("short") << u"12"_qs << u"12"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    // shortenIssue keeps the text after the last dash. Without a dash, text longer than five
    // characters keeps its last five, and shorter text stays whole.
    void shortenIssue() {
        QFETCH(QString, issue);
        QFETCH(QString, shown);
        QCOMPARE(ChartGridModel::shortenIssue(issue), shown);
    }
};

QTEST_GUILESS_MAIN(TestChartModel)
#include "tst_chart_model.moc"
