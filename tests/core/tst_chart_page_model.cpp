/*
 * Tests layout geometry and the ChartPageModel's paging and loading without a GUI. Geometry tests
 * give ChartGeometry small grids from cellsWithHits and check offsets, hit points, line segments,
 * visible row ranges and sizes by window width. Model tests inject FakeHistory's fetch, which only
 * records each request and its Done callback. The test then calls those callbacks later, in any
 * order, with draws or a Failure, to drive reload, paging, errors and stale answers. numbered()
 * makes draws whose issues rise with the index, so newest-first order reverses them.
 */
#include "charts/chart_geometry.h"
#include "charts/chart_grid_model.h"
#include "charts/chart_page_model.h"

#include <QTest>

using Rows = QList<int>;
using Done = ChartPageModel::Done;

namespace {

// A column of three sub-columns 20 wide whose hits per row are given ("" for none).
ChartCellGrid cellsWithHits(const QList<QString>& rows) {
    ChartCellGrid grid;
    for (const QString& hits : rows) {
        ChartCellRow row;
        // A label is hit when the row's string contains it, so "12" hits sub-columns 1 and 2 and
        // "" hits none.
        for (const QString& label : {u"0"_qs, u"1"_qs, u"2"_qs})
            row << ChartCell{label, hits.contains(label) ? ChartCellStatus::selected : ChartCellStatus::unselected};
        grid << row;
    }
    return grid;
}

// Issues are the prefix plus the index padded to four digits, 1 to n, all with the same code and
// no time, so sorting falls back to issue order.
QList<DrawRecord> numbered(int n, const QString& prefix = u"20260521-"_qs) {
    QList<DrawRecord> out;
    for (int i = 1; i <= n; ++i)
        out << DrawRecord{prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), u"1,2,3,4,5"_qs,
                          std::nullopt};
    return out;
}

// Holds every request so that a test decides when, and in which order, answers arrive.
struct FakeHistory {
    // One recorded request: the code, limit and force flag passed to fetch, and the callback that
    // answers it.
    struct Call {
        QString code;
        int limit;
        bool force;
        Done done;
    };
    QList<Call> calls;
    ChartPageModel::Fetch fetch() {
        // The lambda captures this, so the FakeHistory must outlive every reload that calls it.
        return [this](const QString& code, int limit, bool force, QObject*, Done done) {
            calls << Call{code, limit, force, std::move(done)};
        };
    }
};

} // namespace

class TestChartPageModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void subColumnOffsets() {
        // Offsets are running sums from 0, one more than the widths: 0, 26, 26 + 22 = 48, 48 + 36
        // = 84.
        QCOMPARE(ChartGeometry::offsets({26, 22, 36}), (QList<double>{0, 26, 48, 84}));
        QCOMPARE(ChartGeometry::offsets({}), (QList<double>{0}));
    }

    void pointsAreTheLeftmostHitOfEachRow() {
        // Attribute columns hit two sub-columns in one row: the line goes through the left one.
        const auto points = ChartGeometry::rowPoints(cellsWithHits({u"12"_qs, u""_qs, u"0"_qs}), {20, 20, 20}, 26);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0], std::optional(QPointF(30, 13)));
        // A row without a hit has no point.
        QVERIFY(!points[1]);
        QCOMPARE(points[2], std::optional(QPointF(10, 65)));
    }

    void lineSkipsRowsWithoutAHit_data() {
        QTest::addColumn<QList<QString>>("hits");
        QTest::addColumn<QList<Rows>>("segments"); // {from, to} per segment
        // Segments join consecutive rows that have points, so the gap over rows 3 and 4 becomes
        // one segment from 2 to 5.
        QTest::newRow("rows 3 and 4 empty") << QList<QString>{u"0"_qs, u"1"_qs, u"2"_qs, u""_qs, u""_qs, u"1"_qs}
                                            << QList<Rows>{{0, 1}, {1, 2}, {2, 5}};
        QTest::newRow("empty first and last rows") << QList<QString>{u""_qs, u"1"_qs, u"2"_qs, u""_qs}
                                                   << QList<Rows>{{1, 2}};
        // A line needs two points, so a single point or zero rows yields no segment.
        QTest::newRow("one point draws nothing") << QList<QString>{u""_qs, u"2"_qs, u""_qs} << QList<Rows>{};
        QTest::newRow("zero rows") << QList<QString>{} << QList<Rows>{};
    }
    void lineSkipsRowsWithoutAHit() {
        QFETCH(QList<QString>, hits);
        QFETCH(QList<Rows>, segments);
        const auto points = ChartGeometry::rowPoints(cellsWithHits(hits), {20, 20, 20}, 26);
        const QList<ChartGeometry::Segment> got = ChartGeometry::lineSegments(points);
        QCOMPARE(got.size(), segments.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE((Rows{got[i].fromRow, got[i].toRow}), segments[i]);
            // Each segment's ends are exactly the points of its two rows.
            QCOMPARE(got[i].line.p1(), *points[got[i].fromRow]);
            QCOMPARE(got[i].line.p2(), *points[got[i].toRow]);
        }
    }

    void rowsInABand_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<int>("rows");
        QTest::addColumn<Rows>("range");
        QTest::newRow("first row exactly") << 0.0 << 26.0 << 300 << Rows{0, 1};
        // The range is half-open, running from the first row touched to one past the last, with
        // row height 26. A band from 25 to 53 touches rows 0, 1 and 2, giving 0 to 3.
        QTest::newRow("partial rows at both ends") << 25.0 << 53.0 << 300 << Rows{0, 3};
        // 2600 / 26 = 100 and 3400 / 26 ≈ 130.8, so rows 100 to 130 are shown and the end is 131.
        QTest::newRow("an 800 px viewport deep down") << 2600.0 << 3400.0 << 300 << Rows{100, 131};
        // Both ends are clamped to the row count, so a band past the end gives the empty range 300
        // to 300.
        QTest::newRow("below the last row") << 9000.0 << 9800.0 << 300 << Rows{300, 300};
        QTest::newRow("no rows") << 0.0 << 800.0 << 0 << Rows{0, 0};
    }
    void rowsInABand() {
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(int, rows);
        QFETCH(Rows, range);
        const ChartGeometry::RowRange r = ChartGeometry::rowsIn(top, bottom, rows, 26);
        QCOMPARE((Rows{r.first, r.last}), range);
    }

    void fixedSizesByWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<Rows>("sizes"); // issue width, code width, issue px, code px
        QTest::addColumn<double>("spacing");
        // The sizes switch at 600 px: 599 gets the narrow set, 600 the wide one.
        QTest::newRow("599 narrow") << 599 << Rows{38, 58, 10, 11} << 0.5;
        QTest::newRow("600 wide") << 600 << Rows{60, 88, 11, 12} << 1.5;
    }
    void fixedSizesByWindowWidth() {
        QFETCH(int, width);
        QFETCH(Rows, sizes);
        QFETCH(double, spacing);
        const ChartGeometry::FixedSizes s = ChartGeometry::fixedSizes(width);
        QCOMPARE((Rows{s.issueWidth, s.codeWidth, s.issueFontPx, s.codeFontPx}), sizes);
        QCOMPARE(s.codeLetterSpacing, spacing);
    }

    void pageWindow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<Rows>("window");
        // The window shows at most five page numbers around the current page and shifts to stay
        // inside 1..pages. Page 5 gives 3-7, and page 9 gives 6-10 rather than 7-11.
        QTest::newRow("1 of 10") << 1 << 10 << Rows{1, 5};
        QTest::newRow("10 of 10") << 10 << 10 << Rows{6, 10};
        QTest::newRow("5 of 10") << 5 << 10 << Rows{3, 7};
        QTest::newRow("9 of 10") << 9 << 10 << Rows{6, 10};
        // With fewer than five pages, all of them are shown.
        QTest::newRow("2 of 2") << 2 << 2 << Rows{1, 2};
        QTest::newRow("1 of 1") << 1 << 1 << Rows{1, 1};
    }
    void pageWindow() {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(Rows, window);
        const auto [start, end] = ChartPageModel::pageWindow(page, pages);
        QCOMPARE((Rows{start, end}), window);
    }

    void pageCount_data() {
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pages");
        // Pages round up, so 95 at 30 gives 4. No draws still gives one page, and the count stops
        // at 9999.
        QTest::newRow("95 at 30") << 95 << 30 << 4;
        QTest::newRow("90 at 30") << 90 << 30 << 3;
        QTest::newRow("none") << 0 << 30 << 1;
        QTest::newRow("capped") << 100000 << 1 << 9999;
    }
    void pageCount() {
        QFETCH(int, draws);
        QFETCH(int, pageSize);
        QFETCH(int, pages);
        QCOMPARE(ChartPageModel::pageCount(draws, pageSize), pages);
    }

    // 95 draws at the default 30 per page give 4 pages, the last holding 95 - 3*30 = 5 draws.
    void lastPageOf95Draws() {
        FakeHistory history;
        ChartPageModel m(StarCount::five, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        QCOMPARE(m.summary(), QString()); // nothing while loading
        // The only request is answered with 95 draws whose issues end 0001 to 0095.
        history.calls.first().done(numbered(95));
        m.goToPage(4);
        QCOMPARE(m.page(), 4);
        const QList<DrawRecord> rows = m.pageDraws();
        QCOMPARE(rows.size(), 5);
        // Newest first: the last page holds the five oldest draws.
        QCOMPARE(rows.first().issue, u"20260521-0005"_qs);
        QCOMPARE(rows.last().issue, u"20260521-0001"_qs);
        QCOMPARE(m.summary(), u"共 95 期 / 第 4 / 4 页"_qs);
        // Asking for page 9 of 4 leaves the page at 4.
        m.goToPage(9);
        QCOMPARE(m.page(), 4);
    }

    // Changing view or tab keeps the page, while changing the page size resets it to 1. After
    // setTotalCount(500) a reload asks for 500 draws, and once its answer arrives the page is 1
    // again.
    void whatKeepsOrResetsThePage() {
        FakeHistory history;
        ChartPageModel m(StarCount::three, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        history.calls.last().done(numbered(300));
        m.goToPage(3);
        QVERIFY(m.selectView(u"和值"_qs));
        QVERIFY(m.selectTab(u"前三"_qs));
        QCOMPARE(m.page(), 3);
        QCOMPARE(m.view(), u"和值"_qs);
        m.setPageSize(100);
        QCOMPARE(m.page(), 1);
        m.goToPage(3);
        QVERIFY(m.setTotalCount(500));
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        // The total count set before the reload becomes the request's limit.
        QCOMPARE(history.calls.last().limit, 500);
        history.calls.last().done(numbered(500));
        QCOMPARE(m.page(), 1);
    }

    void oneStarOpensOnTheFirstTabAndTheBasicView() {
        // No reload runs here, so the fetch bound to the temporary FakeHistory is never called.
        ChartPageModel m(StarCount::one, FakeHistory().fetch());
        QCOMPARE(m.positionTab(), u"万"_qs);
        QCOMPARE(m.view(), u"基本走势"_qs);
        // Star count one does not offer 和值; a refused view or tab returns false and keeps the
        // current choice.
        QVERIFY(!m.selectView(u"和值"_qs));
        QCOMPARE(m.view(), u"基本走势"_qs);
        QVERIFY(!m.selectTab(u"后二"_qs)); // not a 一星 tab
        QCOMPARE(m.positionTab(), u"万"_qs);
        QCOMPARE(m.viewConfig()->columns.first().title, u"万位号码分布"_qs);
    }

    void theNewestRequestWins_data() {
        QTest::addColumn<bool>("olderAnswersLast");
        QTest::newRow("older answers last") << true;
        QTest::newRow("older answers first") << false;
    }
    // Only the answer to the latest reload is applied. Whether the earlier request answers before
    // or after it, the model ends with the second code's 3 draws.
    void theNewestRequestWins() {
        QFETCH(bool, olderAnswersLast);
        FakeHistory history;
        ChartPageModel m(StarCount::five, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        m.reload(u"QQ分分彩"_qs, u"QQFFC"_qs);
        QCOMPARE(history.calls.size(), 2);
        const Done older = history.calls[0].done;
        const Done newer = history.calls[1].done;
        if (!olderAnswersLast)
            older(numbered(5, u"TX-"_qs));
        // The earlier answer alone, when it comes first, does not end loading.
        QVERIFY(m.loading());
        newer(numbered(3, u"QQ-"_qs));
        if (olderAnswersLast)
            older(numbered(5, u"TX-"_qs));
        QVERIFY(!m.loading());
        QCOMPARE(m.draws().size(), 3);
        QVERIFY(m.draws().first().issue.startsWith(u"QQ-"_qs));
        QCOMPARE(m.loadedCode(), std::optional(u"QQFFC"_qs));
    }

    void anUnknownLotteryOutranksARunningLoad() {
        FakeHistory history;
        ChartPageModel m(StarCount::five, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        // Reloading with no lottery code sets an error naming the lottery. The first request's
        // later answer then brings no draws, and loading is off.
        m.reload(u"新彩种"_qs, std::nullopt);
        history.calls.first().done(numbered(5));
        QCOMPARE(m.error(), std::optional(u"未识别的彩种: 新彩种"_qs));
        QVERIFY(m.draws().isEmpty());
        QVERIFY(!m.loading());
    }

    void aFailedLoadKeepsTheDraws() {
        FakeHistory history;
        ChartPageModel m(StarCount::two, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        history.calls.last().done(numbered(40));
        m.goToPage(2);
        // The third argument requests a forced reload, which reaches the fetch as its force flag;
        // the first, plain reload passed false.
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs, true);
        QVERIFY(history.calls.last().force);
        QVERIFY(!history.calls.first().force);
        // A Failure answer sets the error to "加载失败: " plus its message, but the 40 draws and page
        // 2 stay.
        history.calls.last().done(Failure{u"VerifyServiceException"_qs, u"获取历史数据失败: HTTP 502"_qs, 502});
        QCOMPARE(m.error(), std::optional(u"加载失败: 获取历史数据失败: HTTP 502"_qs));
        QCOMPARE(m.draws().size(), 40);
        QCOMPARE(m.page(), 2);
        QVERIFY(!m.loading());
    }

    void sortsNewestFirst_data() {
        QTest::addColumn<QList<qint64>>("times"); // -1: no time
        QTest::addColumn<QStringList>("issues");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("by time") << QList<qint64>{3000, 1000, 2000} << QStringList{u"b"_qs, u"c"_qs, u"a"_qs}
                                 << QStringList{u"b"_qs, u"a"_qs, u"c"_qs};
        // If any draw lacks a time, all sort by issue descending. By time this row would start
        // with 0001 (3000), but by issue it starts with 0003.
        QTest::newRow("one without time: by issue")
            << QList<qint64>{3000, -1, 2000} << QStringList{u"0001"_qs, u"0003"_qs, u"0002"_qs}
            << QStringList{u"0003"_qs, u"0002"_qs, u"0001"_qs};
    }
    void sortsNewestFirst() {
        QFETCH(QList<qint64>, times);
        QFETCH(QStringList, issues);
        QFETCH(QStringList, expected);
        QList<DrawRecord> draws;
        for (qsizetype i = 0; i < issues.size(); ++i)
            draws << DrawRecord{issues[i], u"1,2,3,4,5"_qs,
                                times[i] < 0 ? std::nullopt : std::optional<qint64>(times[i])};
        // When every draw has a time they sort by time, newest first: 3000, 2000, 1000 gives b, a,
        // c.
        ChartPageModel::sortNewestFirst(draws);
        QStringList got;
        for (const DrawRecord& d : draws)
            got << d.issue;
        QCOMPARE(got, expected);
    }

    // With 40 draws at 30 per page, page 2 holds the ten oldest, issues 0001 to 0010. Caption and
    // file name give lottery, star, view and tab, then those issues oldest to newest.
    void exportNamesThePage() {
        FakeHistory history;
        ChartPageModel m(StarCount::two, history.fetch());
        m.reload(u"腾讯分分彩"_qs, u"TXFFC"_qs);
        history.calls.last().done(numbered(40));
        m.goToPage(2);
        QCOMPARE(m.exportCaption(u"腾讯分分彩"_qs),
                 u"腾讯分分彩 · 二星 · 基本走势 · 后二 · 20260521-0001 至 20260521-0010"_qs);
        QCOMPARE(m.exportFileName(u"腾讯分分彩"_qs),
                 u"腾讯分分彩_二星_基本走势_后二_20260521-0001_20260521-0010.png"_qs);
        // A name from the server cannot point the file elsewhere.
        QCOMPARE(m.exportFileName(u"../a/b:c"_qs), u"-a-b-c_二星_基本走势_后二_20260521-0001_20260521-0010.png"_qs);
    }
};

QTEST_GUILESS_MAIN(TestChartPageModel)
#include "tst_chart_page_model.moc"
