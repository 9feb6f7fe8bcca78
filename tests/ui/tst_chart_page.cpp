/*
 * Drives the lottery trend-chart page through the main screen, against a scripted HTTP server that
 * serves a two-lottery list and generated draw histories. Each test builds a Fixture and shows the
 * window at a given width. It opens a chart item through the home page's menu and waits until the
 * page's grid is visible and laid out at full height. Only then does it check the model, the grid
 * columns, the pager, painted pixels, scroll syncing, the exported image or the server's request
 * log. The pixel helpers locate cells from the column widths and a row pitch of 26 pixels, so
 * those checks depend on that geometry.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "charts/chart_geometry.h"
#include "charts/chart_page.h"
#include "charts/chart_painter.h"
#include "charts/chart_view_factory.h"
#include "charts/lottery_chart_grid.h"
#include "home/home_page.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "net/socket_service.h"
#include "scripted_http_server.h"
#include "theme/theme.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScroller>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// The two lotteries the tests switch between by name; each one's history is routed separately in
// the fixture.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","sort_order":2}]})";

// `n` draws, serials 1 … n; the digits vary from draw to draw.
QByteArray history(const QString& prefix, int n) {
    QJsonArray data;
    // Serials run upward from 1, so the JSON array is oldest first, and the page is expected to
    // show it newest first.
    for (int s = 1; s <= n; ++s) {
        // Each digit is a different function of the serial. For s = 12 this gives 4, 6, 2, 1, 4,
        // so neighbouring draws differ and hits spread over the sub-columns.
        const QString code = u"%1,%2,%3,%4,%5"_qs.arg(s * 7 % 10).arg(s * 3 % 10).arg(s % 10).arg(s / 10 % 10).arg(s * s % 10);
        QJsonObject draw;
        // The serial is zero-padded to four digits, so prefix "20260521-" with s = 95 gives
        // "20260521-0095", the issue the tests expect at the top.
        draw.insert(u"issue"_qs, QString(prefix + u"%1"_qs.arg(s, 4, 10, QLatin1Char('0'))));
        draw.insert(u"code"_qs, code);
        data.append(draw);
    }
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

struct Fixture : MainScreenFixture {
    // At 30 rows a page, 95 draws make 4 pages, and the last page holds 95 − 3 × 30 = 5 rows;
    // several tests count on those figures.
    explicit Fixture(int draws = 95)
        : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs) {
        // Every route is registered before start(), so the window's first requests already find
        // their answers.
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, history(u"20260521-"_qs, draws)));
        // QQFFC has only 40 draws, under the prefix "QQ-". After a switch the first row is
        // "QQ-0040", and the summary shows 2 pages.
        server.route("GET /api/lottery/history/QQFFC", ScriptedHttpServer::json(200, history(u"QQ-"_qs, 40)));
        start();
    }
    void show(int width, int height = 800) {
        MainScreenFixture::show(width, height);
        // Waiting for the provider to initialize means the lottery list is loaded before any menu
        // item is chosen.
        QTRY_VERIFY(ctx->lottery()->initialized());
    }
    // Opens a chart item the way the menu does and waits for its first grid.
    ChartPage* open(const QString& item) {
        // Goes through the same menu handler a user click reaches, so the page is created and
        // loaded along the real path.
        home->onMenuSelected(u"走势图分析"_qs, item);
        auto* page = qobject_cast<ChartPage*>(home->contentPage());
        // Gives the first grid 5 seconds to appear; on timeout the caller gets nullptr and its
        // QVERIFY(page) fails.
        if (page && !QTest::qWaitFor([page] { return page->grid() && page->grid()->isVisible(); }, 5000))
            return nullptr;
        return settled(page);
    }
    // The scrolling content takes the grid's full height one event round later.
    static ChartPage* settled(ChartPage* page) {
        // The grid counts as settled once its height reaches the height of its own minimum size
        // hint. qWaitFor polls this, processing events between checks.
        const bool ok = QTest::qWaitFor([page] {
            return page->grid() && page->grid()->height() >= page->grid()->minimumSizeHint().height();
        });
        return ok ? page : nullptr;
    }
    int historyRequests(const QByteArray& code) const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.target.startsWith(QByteArray(QByteArray("/api/lottery/history/") + code));
        return n;
    }
};

template <typename T = QPushButton>
T* button(QWidget* page, const QString& name) {
    auto* b = page->findChild<T*>(name);
    // A missing button is logged by name before the null return, so the later failure says which
    // control was absent.
    if (!b)
        qWarning() << "no button" << name;
    return b;
}

// Centre of the cell (row, sub-column) of `column` in the body's coordinates.
QPointF cellCentre(const LotteryChartGrid* grid, int column, int row, int subColumn) {
    double x = 0;
    // x starts at the left edge of the column by summing the total widths of all columns before
    // it.
    for (int c = 0; c < column; ++c)
        x += grid->config().columns.at(c).totalWidth();
    const QList<double> widths = grid->config().columns.at(column).widths();
    const QList<double> offsets = ChartGeometry::offsets(widths);
    // Rows are 26 pixels high and the centre sits 13 pixels down, so row 2 has its centre at y =
    // 65.
    return {x + offsets.at(subColumn) + widths.at(subColumn) / 2, row * 26 + 13.0};
}

int hitIndex(const LotteryChartGrid* grid, int column, int row) {
    // Returns the first hit sub-column in that row of the column, or -1 if the row has none.
    const ChartCellRow& cells = grid->data().cells.at(column).at(row);
    for (qsizetype j = 0; j < cells.size(); ++j)
        if (cells[j].isHit())
            return int(j);
    return -1;
}

void shot(QWidget* w, const QString& name) {
    // Saves a screenshot only when ORVANE_SHOTS names a directory; otherwise nothing is written.
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestChartPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Runs once for the whole run, before any Fixture builds a window.
        Theme::apply(*qApp);
        registerFeatures();
    }

    void eachChartItemOpensItsPage_data() {
        // Each row gives a menu item, the position tab it should open on, and the title of its
        // first column.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("firstColumn");
        QTest::newRow("一星") << u"一星走势图"_qs << u"万"_qs << u"万位号码分布"_qs;
        QTest::newRow("二星") << u"二星走势图"_qs << u"后二"_qs << u"十位号码分布"_qs;
        QTest::newRow("三星") << u"三星走势图"_qs << u"后三"_qs << u"百位号码分布"_qs;
        QTest::newRow("四星") << u"四星走势图"_qs << u"后四"_qs << u"千位号码分布"_qs;
        QTest::newRow("五星") << u"五星走势图"_qs << u"五星"_qs << u"万位号码分布"_qs;
        QTest::newRow("综合") << u"综合走势图"_qs << u"综合"_qs << u"万位号码分布"_qs;
    }
    void eachChartItemOpensItsPage() {
        QFETCH(QString, item);
        QFETCH(QString, tab);
        QFETCH(QString, firstColumn);
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(item);
        QVERIFY(page);
        QCOMPARE(page->model()->positionTab(), tab);
        QCOMPARE(page->model()->view(), u"基本走势"_qs);
        QCOMPARE(page->grid()->config().columns.first().title, firstColumn);
        // 30 is the default page size.
        QCOMPARE(page->grid()->rowCount(), 30);
        // Newest first, issue shortened in the fixed column.
        QCOMPARE(page->grid()->draws().first().issue, u"20260521-0095"_qs);
        // 95 draws at 30 a page make 4 pages.
        QCOMPARE(page->findChild<QLabel*>(u"chartSummary"_qs)->text(), u"共 95 期 / 第 1 / 4 页"_qs);
    }

    void oneStarOffersFiveViews() {
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(u"一星走势图"_qs);
        QVERIFY(page);
        auto* sum = button(page, u"chartView:和值"_qs);
        QVERIFY(sum);
        // 和值 is offered in 一星 but marked 开发中, and clicking it leaves the view as it was.
        QCOMPARE(sum->text(), u"和值(开发中)"_qs);
        QTest::mouseClick(sum, Qt::LeftButton);
        QCOMPARE(page->model()->view(), u"基本走势"_qs);
        QTest::mouseClick(button(page, u"chartView:012路"_qs), Qt::LeftButton);
        QCOMPARE(page->model()->view(), u"012路"_qs);
        QCOMPARE(page->grid()->config().columns.first().title, u"万位 012 路"_qs);
    }

    void pagesThroughTheHistory() {
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(u"五星走势图"_qs);
        QVERIFY(page);
        auto* summary = page->findChild<QLabel*>(u"chartSummary"_qs);
        QVERIFY(!button(page, u"pager:prev"_qs)->isEnabled());
        // From page 1, prev is disabled. last jumps to page 4, which holds the 5 oldest draws.
        button(page, u"pager:last"_qs)->click();
        QCOMPARE(page->grid()->rowCount(), 5);
        QCOMPARE(summary->text(), u"共 95 期 / 第 4 / 4 页"_qs);
        QVERIFY(!button(page, u"pager:next"_qs)->isEnabled());
        QCOMPARE(button(page, u"pager:slot0"_qs)->text(), u"1"_qs);
        // With only four pages, the fifth numbered slot is hidden.
        QVERIFY(!button(page, u"pager:slot4"_qs)->isVisible()); // four pages only

        // Keys move through pages too; a view change keeps the page, a page size change does not.
        page->setFocus();
        // From page 4, PageUp goes to 3, Home to 1 and End back to 4; the next PageUp leaves page
        // 3 for the view change.
        QTest::keyClick(page, Qt::Key_PageUp);
        QCOMPARE(page->model()->page(), 3);
        QTest::keyClick(page, Qt::Key_Home);
        QCOMPARE(page->model()->page(), 1);
        QTest::keyClick(page, Qt::Key_End);
        QCOMPARE(page->model()->page(), 4);
        QTest::keyClick(page, Qt::Key_PageUp);
        button(page, u"chartView:和值"_qs)->click();
        QCOMPARE(page->model()->page(), 3);
        QCOMPARE(page->grid()->config().columns.first().title, u"和值分布"_qs);
        // Page 3 starts at serial 95 − 2 × 30 = 35, so a view change that kept the page shows
        // "20260521-0035" first.
        QCOMPARE(page->grid()->draws().first().issue, u"20260521-0035"_qs);
        button(page, u"pageSize:100"_qs)->click();
        QCOMPARE(page->model()->page(), 1);
        // A page size of 100 holds all 95 draws on a single page.
        QCOMPARE(page->grid()->rowCount(), 95);
        QCOMPARE(summary->text(), u"共 95 期 / 第 1 / 1 页"_qs);
    }

    void paintsBallsStripesAndKeepsTheScrollInStep() {
        Fixture f;
        // A 1023-pixel window makes the five-star chart wider than the viewport, which the scroll
        // checks below need.
        f.show(1023);
        ChartPage* page = f.open(u"五星走势图"_qs);
        QVERIFY(page);
        LotteryChartGrid* grid = page->grid();
        QWidget* body = grid->bodyArea()->widget();
        // One grab of the body serves every pixel check, taken before any scrolling.
        const QImage painted = body->grab().toImage();

        // A hit of the 万 column: its ball in palette colour 0, clear of the digit and the line.
        const int hit = hitIndex(grid, 0, 0);
        QVERIFY(hit >= 0);
        const QPointF c = cellCentre(grid, 0, 0, hit);
        // The point 5 left of and 6 above the ball centre falls inside the ball but clear of its
        // digit and of the line through it.
        QCOMPARE(painted.pixelColor((c + QPointF(-5, -6)).toPoint()).rgba(), ChartViewFactory::palette(0));
        // 大小比 has no line: the corners of its cells show the row stripes.
        const int ratio = 5;
        // The column index is checked by title first, so a change in column order fails here
        // rather than at a pixel.
        QCOMPARE(grid->config().columns.at(ratio).title, u"大小比"_qs);
        for (int row : {0, 1}) {
            // Picks a sub-column that is not this row's hit: column 1 when the hit is at 0,
            // otherwise column 0.
            const int free = hitIndex(grid, ratio, row) == 0 ? 1 : 0;
            const QPointF corner = cellCentre(grid, ratio, row, free) + QPointF(-12, -10);
            // Odd rows show the stripe colour and even rows show white.
            QCOMPARE(painted.pixelColor(corner.toPoint()), row % 2 ? QColor(0xE5, 0xEC, 0xE6) : QColor(Qt::white));
        }

        // Scrolling the body carries the header and the statistics along; the statistics alone do not scroll.
        QScrollBar* bar = grid->bodyArea()->horizontalScrollBar();
        QVERIFY2(bar->maximum() > 300, "the chart must be wider than the window for this test");
        // Moving the body's bar to 300 shifts both the header and the statistics widgets to x =
        // −300.
        bar->setValue(300);
        QCOMPARE(grid->headerArea()->widget()->x(), -300);
        QCOMPARE(grid->statsArea()->widget()->x(), -300);
        // The header's bar is pushed past the maximum; the body clamps to its maximum and the
        // statistics follow the body.
        grid->headerArea()->horizontalScrollBar()->setValue(bar->maximum() + 50);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(grid->statsArea()->widget()->x(), body->x());
        // A horizontal wheel step on the statistics viewport leaves them where the body puts them.
        QWheelEvent wheel(QPointF(10, 10), grid->statsArea()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(-120, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->statsArea()->viewport(), &wheel);
        QCOMPARE(grid->statsArea()->widget()->x(), body->x());
    }

    // Lines go under the balls: inside every ball the pixels are those of the ball alone.
    void ballDigitsAreNeverCrossedByTheLine() {
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(u"五星走势图"_qs);
        QVERIFY(page);
        button(page, u"chartView:和值"_qs)->click();
        // The 和值 view rebuilds the columns, so the test waits for the model and then for the grid
        // to settle again.
        QTRY_COMPARE(page->model()->view(), u"和值"_qs);
        QVERIFY(Fixture::settled(page));
        const LotteryChartGrid* grid = page->grid();
        int checked = 0;
        for (qsizetype c = 0; c < grid->config().columns.size(); ++c) {
            const ChartColumn& col = grid->config().columns.at(c);
            if (!col.drawLine)
                continue;
            const ChartCellGrid& cells = grid->data().cells.at(c);
            // The width is rounded up to whole pixels, and at most 20 rows are rendered.
            const int w = int(std::ceil(col.totalWidth()));
            const int rows = int(std::min<qsizetype>(cells.size(), 20));
            // The same cells are painted twice onto white, with and without the line, so any pixel
            // that differs inside a ball was touched by the line.
            auto render = [&](bool line) {
                QImage image(w, rows * 26, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QPainter p(&image);
                ChartPainter(&cells, col.widths(), col.totalWidth(), col.ballColor, line, col.lineColor)
                    .paint(p, 0, rows);
                return image;
            };
            const QImage withLine = render(true);
            const QImage ballsOnly = render(false);
            const QList<double> offsets = ChartGeometry::offsets(col.widths());
            for (int r = 0; r < rows; ++r) {
                for (qsizetype j = 0; j < cells.at(r).size(); ++j) {
                    if (!cells.at(r).at(j).isHit())
                        continue;
                    const QPointF centre(offsets.at(j) + col.widths().at(j) / 2, r * 26 + 13.0);
                    // Keeping 1.5 pixels inside the radius leaves out the ball's anti-aliased rim.
                    const double inner = ChartGeometry::ballRadius - 1.5;
                    for (int y = int(centre.y() - inner); y <= int(centre.y() + inner); ++y)
                        for (int x = int(centre.x() - inner); x <= int(centre.x() + inner); ++x) {
                            // Each pixel is tested at its centre (x + 0.5, y + 0.5) against the
                            // inner circle.
                            if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > inner)
                                continue;
                            QVERIFY2(withLine.pixel(x, y) == ballsOnly.pixel(x, y),
                                     qPrintable(u"%1 row %2: the line crosses the ball at %3,%4"_qs.arg(col.title)
                                                    .arg(r).arg(x).arg(y)));
                        }
                    ++checked;
                }
            }
        }
        // Requiring more than 20 checked balls keeps the check from passing on a view with no
        // lines.
        QVERIFY2(checked > 20, "the view must have balls on lines for this test");
    }

    // Views, page sizes, totals and pages clicked in random order, some while a drag scroll is
    // moving the rows: the page lives on and shows the view it was last asked for.
    void randomClicksKeepTheRightView() {
        // 300 draws leave room for the page-size and total buttons to change what is shown. The
        // fixed seed makes the click sequence the same on every run.
        Fixture f(300);
        f.show(1280, 800);
        QRandomGenerator random(20261216);
        for (const QString& item : {u"五星走势图"_qs, u"二星走势图"_qs, u"综合走势图"_qs}) {
            ChartPage* page = f.open(item);
            QVERIFY2(page, qPrintable(item));
            QList<QPushButton*> targets;
            // Collects every view, tab, page-size, total and pager button on the page as a click
            // target.
            for (QPushButton* b : page->findChildren<QPushButton*>()) {
                const QString name = b->objectName();
                if (name.startsWith(u"chartView:"_qs) || name.startsWith(u"chartTab:"_qs) ||
                    name.startsWith(u"pageSize:"_qs) || name.startsWith(u"total:"_qs) || name.startsWith(u"pager:"_qs))
                    targets << b;
            }
            QVERIFY(targets.size() > 10);
            for (int i = 0; i < 120; ++i) {
                QPushButton* b = targets.at(random.bounded(int(targets.size())));
                // On every seventh click a 400 ms scroll toward a random point is started, and 5
                // ms later the click lands while it runs.
                if (i % 7 == 0 && page->grid()) {
                    // A drag scroll in flight while the click lands.
                    QScroller* scroller = QScroller::scroller(page->grid()->bodyArea()->viewport());
                    scroller->scrollTo(QPointF(random.bounded(400), random.bounded(2000)), 400);
                    QTest::qWait(5);
                }
                // Buttons the latest view hid or disabled are skipped rather than clicked.
                if (b->isVisible() && b->isEnabled())
                    QTest::mouseClick(b, Qt::LeftButton);
                // Events are processed only on every fifth click, so some clicks queue up behind
                // others and some interleave with loads.
                if (i % 5 == 0)
                    QCoreApplication::processEvents();
            }
            // After loading ends, one more round of events lets the grid catch up with the model
            // before the comparison.
            QTRY_VERIFY(!page->model()->loading());
            QCoreApplication::processEvents();
            // The grid must match the model's current view config and page: first column title,
            // column count, row count and first issue.
            const std::optional<ChartViewConfig> expected = page->model()->viewConfig();
            QVERIFY(expected && page->grid() && page->grid()->isVisible());
            QCOMPARE(page->grid()->config().columns.first().title, expected->columns.first().title);
            QCOMPARE(page->grid()->config().columns.size(), expected->columns.size());
            QCOMPARE(page->grid()->rowCount(), int(page->model()->pageDraws().size()));
            QCOMPARE(page->grid()->draws().first().issue, page->model()->pageDraws().first().issue);
        }
    }

    void paintsOnlyTheExposedRows() {
        Fixture f(300);
        f.show(1280, 800);
        ChartPage* page = f.open(u"综合走势图"_qs);
        QVERIFY(page);
        // One page of 300 rows is 7800 pixels of body, far taller than the viewport.
        button(page, u"pageSize:300"_qs)->click();
        QVERIFY(Fixture::settled(page));
        LotteryChartGrid* grid = page->grid();
        QCOMPARE(grid->rowCount(), 300);
        QWidget* body = grid->bodyArea()->widget();
        QTRY_VERIFY(!body->visibleRegion().isEmpty());
        body->repaint();
        ChartGeometry::RowRange rows = grid->lastPaintedRows();
        // Only the rows under the viewport may be painted, at most 32 apart.
        QVERIFY2(!rows.isEmpty() && rows.last - rows.first <= 32,
                 qPrintable(u"painted %1 … %2"_qs.arg(rows.first).arg(rows.last)));
        // The rows scroll inside the grid, the issue column with them.
        QScrollBar* rowsBar = grid->bodyArea()->verticalScrollBar();
        QVERIFY(rowsBar->maximum() > 2600);
        // 2600 pixels is 100 rows of 26; the check allows the first painted row to be 85 or later.
        rowsBar->setValue(2600);
        // The fixed issue column's vertical bar follows the body's bar.
        QCOMPARE(grid->fixedArea()->verticalScrollBar()->value(), 2600);
        body->repaint();
        rows = grid->lastPaintedRows();
        QVERIFY2(rows.first >= 85 && rows.last - rows.first <= 32,
                 qPrintable(u"painted %1 … %2"_qs.arg(rows.first).arg(rows.last)));
    }

    void refreshFetchesAgainAndALotteryChangeReloads() {
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(u"三星走势图"_qs);
        QVERIFY(page);
        QCOMPARE(f.historyRequests("TXFFC"), 1);
        // A second opening may show the earlier load; 刷新 always asks the server.
        page = f.open(u"三星走势图"_qs);
        QVERIFY(page);
        // Reopening the item is served without another history request.
        QCOMPARE(f.historyRequests("TXFFC"), 1);
        auto* refresh = button<QToolButton>(page, u"chartRefresh"_qs);
        QCOMPARE(refresh->toolTip(), u"刷新"_qs);
        refresh->click();
        // The refresh ring shows while the request runs, and the refresh button comes back once it
        // ends.
        QVERIFY(page->findChild<QWidget*>(u"chartRefreshRing"_qs)->isVisible());
        QTRY_COMPARE(f.historyRequests("TXFFC"), 2);
        QTRY_VERIFY(refresh->isVisible());
        // Another total asks for that many draws.
        button(page, u"total:500"_qs)->click();
        QTRY_COMPARE(f.historyRequests("TXFFC?limit=500"), 1);
        QTRY_VERIFY(refresh->isVisible());

        // Both QQFFC counts are 1, so the single QQFFC request already carried the chosen total of
        // 500.
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        QTRY_COMPARE(f.historyRequests("QQFFC"), 1);
        QCOMPARE(f.historyRequests("QQFFC?limit=500"), 1);
        QTRY_COMPARE(page->grid()->draws().first().issue, u"QQ-0040"_qs);
        // 40 draws at 30 a page make 2 pages.
        QCOMPARE(page->findChild<QLabel*>(u"chartSummary"_qs)->text(), u"共 40 期 / 第 1 / 2 页"_qs);
    }

    // A new draw of the lottery on screen joins the first page from the history cache, without
    // a request; a reader further back keeps their page.
    void newDrawJoinsTheFirstPage() {
        Fixture f;
        // The latest draw served matches the newest issue in the history, so the provider's
        // current issue lines up with the page's first row.
        f.server.route("GET /api/lottery/latest",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":{"TXFFC":[{"issue":"20260521-0095","code":"1,1,1,1,1"}]}})"));
        f.show(1280);
        ChartPage* page = f.open(u"五星走势图"_qs);
        QVERIFY(page);
        QTRY_COMPARE(f.ctx->lottery()->currentIssue(), u"20260521-0095"_qs);
        auto* summary = page->findChild<QLabel*>(u"chartSummary"_qs);
        // The live draw 0096 becomes the first row, raising the total to 96 with no new history
        // request.
        f.ctx->lottery()->applyLiveDraw(LotteryDrawEvent{u"TXFFC"_qs, u"20260521-0096"_qs, u"9,8,7,6,5"_qs, QString()});
        QTRY_COMPARE(page->grid()->draws().first().issue, u"20260521-0096"_qs);
        QCOMPARE(page->grid()->draws().first().code, u"9,8,7,6,5"_qs);
        QVERIFY(summary->text().startsWith(u"共 96 期"_qs));
        QCOMPARE(f.historyRequests("TXFFC"), 1);

        // On page 2, a further live draw leaves both the page number and its first row as they
        // were.
        button(page, u"pager:next"_qs)->click();
        const QString shown = page->grid()->draws().first().issue;
        f.ctx->lottery()->applyLiveDraw(LotteryDrawEvent{u"TXFFC"_qs, u"20260521-0097"_qs, u"0,0,0,0,0"_qs, QString()});
        // 50 ms gives the draw time to be applied before the page is checked.
        QTest::qWait(50);
        QCOMPARE(page->model()->page(), 2);
        QCOMPARE(page->grid()->draws().first().issue, shown);
        QCOMPARE(f.historyRequests("TXFFC"), 1);
    }

    void aSlowEarlierLoadNeverReplacesANewerOne() {
        Fixture f;
        ScriptedHttpServer::Reply slow = ScriptedHttpServer::json(200, history(u"20260521-"_qs, 95));
        // The TXFFC answer is held back 600 ms, so the switch to QQFFC is made while it is still
        // pending.
        slow.delayMs = 600;
        f.server.route("GET /api/lottery/history/TXFFC", slow);
        f.show(1280);
        f.home->onMenuSelected(u"走势图分析"_qs, u"二星走势图"_qs);
        auto* page = qobject_cast<ChartPage*>(f.home->contentPage());
        QVERIFY(page);
        QTRY_COMPARE(f.historyRequests("TXFFC"), 1);
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        QTRY_VERIFY(page->grid());
        QCOMPARE(page->grid()->draws().first().issue, u"QQ-0040"_qs);
        // Long enough for the slow answer to arrive; it must change nothing.
        QTest::qWait(900);
        QCOMPARE(page->model()->loadedCode(), std::optional(u"QQFFC"_qs));
        QCOMPARE(page->grid()->draws().first().issue, u"QQ-0040"_qs);
        QCOMPARE(page->model()->draws().size(), 40);
    }

    void failuresAndEmptyHistory() {
        Fixture f;
        f.server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(502, "{}"));
        f.show(1280);
        f.home->onMenuSelected(u"走势图分析"_qs, u"四星走势图"_qs);
        auto* page = qobject_cast<ChartPage*>(f.home->contentPage());
        QVERIFY(page);
        auto* error = page->findChild<QLabel*>(u"chartError"_qs);
        QTRY_VERIFY(error->isVisible());
        // The error label carries the HTTP status, and no grid is built.
        QCOMPARE(error->text(), u"加载失败: 获取历史数据失败: HTTP 502"_qs);
        QVERIFY(!page->grid());

        // The route is replaced before the retry, so the retry gets an empty list and shows the
        // empty label instead of the error.
        f.server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        button(page, u"chartRetry"_qs)->click();
        auto* empty = page->findChild<QLabel*>(u"chartEmpty"_qs);
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), u"暂无开奖数据"_qs);
        QVERIFY(!error->isVisible());
        QVERIFY(!page->findChild<QLabel*>(u"chartSummary"_qs)->isVisible());
    }

    void exportsTheWholePage() {
        Fixture f;
        f.show(1280);
        ChartPage* page = f.open(u"五星走势图"_qs);
        QVERIFY(page);
        LotteryChartGrid* grid = page->grid();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"chart.png"_qs);
        QVERIFY(page->exportTo(path));
        const QImage image(path);
        if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
            image.save(qEnvironmentVariable("ORVANE_SHOTS") + u"/charts-export.png"_qs);
        // The file spans the fixed column plus the whole chart, not just the part inside the
        // window.
        QCOMPARE(image.width(), grid->fixedWidth() + grid->chartWidth());
        // The height adds the 30-pixel caption, 36, 30 rows of 26 pixels and the statistics.
        QCOMPARE(image.height(), 30 + 36 + 30 * 26 + grid->statsHeight());
        // The last row lies far below the window, yet its ball is in the picture.
        const int hit = hitIndex(grid, 0, 29);
        // The cell point is shifted right by the fixed column and down by 30 + 36 into file
        // coordinates, then by (−5, −6) into the ball.
        const QPointF c = cellCentre(grid, 0, 29, hit) + QPointF(grid->fixedWidth() - 5, 30 + 36 - 6);
        QCOMPARE(image.pixelColor(c.toPoint()).rgba(), ChartViewFactory::palette(0));

        // Band by band (the file) and on two threads (renderFullInto), the page is what one
        // painter paints on any ground: every pixel painted, lines cut at a band edge aside.
        QImage single(grid->fullSize(), QImage::Format_RGB32);
        // The grounds differ, red here and blue below, so any pixel left unpainted shows up as a
        // difference beyond the tolerance.
        single.fill(Qt::red);
        QPainter painter(&single);
        grid->paintFull(painter, u"标题"_qs, single.rect());
        painter.end();
        QImage twoThreads(single.size(), QImage::Format_RGB32);
        twoThreads.fill(Qt::blue);
        grid->renderFullInto(twoThreads, u"标题"_qs);
        const auto farApart = [](const QImage& a, const QImage& b, int fromRow) {
            int n = 0;
            for (int y = fromRow; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    // A pixel counts as far apart when any channel differs by more than 8.
                    n += qAbs(qRed(p) - qRed(q)) > 8 || qAbs(qGreen(p) - qGreen(q)) > 8 || qAbs(qBlue(p) - qBlue(q)) > 8;
                }
            return n;
        };
        QCOMPARE(farApart(single, twoThreads, 0), 0);
        // The first 30 rows are skipped because the file's caption differs from the one painted
        // here.
        QCOMPARE(farApart(single, image.convertToFormat(QImage::Format_RGB32), 30), 0); // below the caption

        button<QToolButton>(page, u"chartExport"_qs)->click();
        auto* dialog = f.window.findChild<QFileDialog*>(u"chartExportDialog"_qs);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                 u"腾讯分分彩_五星_基本走势_五星_20260521-0066_20260521-0095.png"_qs);
        // Rejecting closes the modal dialog without writing anything.
        dialog->reject();
    }

    void looksAtWindowWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fixedWidth");
        // Below 600 pixels the fixed column is 38 + 58 wide; at 1023 and 1280 it is 60 + 88.
        QTest::newRow("599") << 599 << 38 + 58;
        QTest::newRow("1023") << 1023 << 60 + 88;
        QTest::newRow("1280") << 1280 << 60 + 88;
    }
    void looksAtWindowWidths() {
        QFETCH(int, width);
        QFETCH(int, fixedWidth);
        Fixture f;
        f.show(width, 900);
        // At the narrow width the drawer is opened first, so the menu is reachable.
        if (width < 600)
            f.home->openDrawer();
        ChartPage* page = f.open(u"三星走势图"_qs);
        QVERIFY(page);
        QCOMPARE(page->grid()->fixedWidth(), fixedWidth);
        // Nothing of the page sticks out of the window.
        QVERIFY(page->width() <= width);
        for (const QString& name : {u"chartRefresh"_qs, u"chartExport"_qs, u"pager:last"_qs}) {
            QWidget* w = page->findChild<QWidget*>(name);
            QVERIFY(w->isVisible());
            // The right edge of each control, mapped into the window, must lie within the window's
            // width.
            QVERIFY2(w->mapTo(&f.window, QPoint(w->width(), 0)).x() <= width, qPrintable(name));
        }
        shot(&f.window, u"charts-%1"_qs.arg(width));
        // And the end of the page: statistics and pager.
        page->grid()->bodyArea()->horizontalScrollBar()->setValue(200);
        // Scrolls the content to the bottom, through the named content scroll area or else the
        // first scroll area found, so the last shot shows the statistics and the pager.
        if (auto* scroll = f.home->findChild<QScrollArea*>(u"contentScroll"_qs))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        else if (auto* outer = f.home->findChild<QScrollArea*>())
            outer->verticalScrollBar()->setValue(outer->verticalScrollBar()->maximum());
        // 20 ms lets the scroll be painted before the screenshot.
        QTest::qWait(20);
        shot(&f.window, u"charts-%1-end"_qs.arg(width));
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestChartPage)
#include "tst_chart_page.moc"
