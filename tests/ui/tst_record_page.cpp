/*
 * Tests the 我的战绩 record page against a scripted HTTP server that serves three finished plans. A
 * fixture logs a user in, routes the finished-plans endpoint, opens the page from the home menu
 * and waits for its model to load. The tests then check the request's date range, the summary
 * figures derived from those plans, table grouping and numeric sorting, the range buttons and
 * error state, CSV and PNG export, and the profit curve's hit-testing, tooltip and repaint cost.
 * The expected figures are hand-computed from kPlans.
 */
#include "app/features.h"
#include "home/home_page.h"
#include "lottery/lottery_provider.h"
#include "main_screen_fixture.h"
#include "record/profit_curve.h"
#include "record/record_page.h"
#include "scripted_http_server.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrlQuery>

namespace {

// A finished 定位胆 plan on 万 with the digit 1, one bet of 2 元 at 1980, multipliers 1, 2, 4:
// won in period `winAt` (1 or 2), or lost after three periods when `winAt` is 0.
QJsonObject finishedPlan(int id, const QString& lottery, int winAt, const QString& finishedAt) {
    // The stake per period is unitCost × multiplier, so a plan won in period 2 staked 2 + 4 = 6
    // and a lost plan staked 2 + 4 + 8 = 14. The expected figures imply a prize of 19.80 per unit
    // of multiplier.
    QJsonObject p{{u"id"_qs, QString::number(id)},
                  {u"lotteryType"_qs, lottery},
                  {u"playType"_qs, u"定位胆"_qs},
                  {u"startIssue"_qs, u"20260520-0001"_qs},
                  {u"endIssue"_qs, u"20260520-0003"_qs},
                  {u"totalPeriods"_qs, 3},
                  {u"selectedNumbers"_qs, QJsonObject{{u"0"_qs, QJsonArray{1}}}},
                  {u"unitCost"_qs, 2},
                  {u"odds"_qs, 1980},
                  {u"totalBets"_qs, 1},
                  {u"multipliers"_qs, QJsonArray{1, 2, 4}},
                  {u"status"_qs, winAt ? u"win"_qs : u"lose"_qs},
                  {u"currentPeriodIndex"_qs, winAt ? winAt : 3},
                  {u"winAtPeriod"_qs, winAt},
                  {u"winCode"_qs, winAt ? u"1,2,3,4,5"_qs : QString()},
                  {u"createdAt"_qs, u"2026-05-20T08:00:00.000"_qs},
                  {u"finishedAt"_qs, finishedAt}};
    // Only won plans carry a period result, and it is always the first issue marked as a hit at
    // multiplier 1.
    if (winAt)
        p.insert(u"periodResults"_qs, QJsonArray{QJsonObject{{u"issue"_qs, u"20260520-0001"_qs},
                                                             {u"code"_qs, u"1,2,3,4,5"_qs},
                                                             {u"isHit"_qs, true},
                                                             {u"multiplier"_qs, 1}}});
    return p;
}

QByteArray page(const QJsonArray& plans, int running) {
    // The reply claims every plan fits on page 1 of size 500. `running` is passed through
    // unchanged so the page can report plans still in progress.
    const QJsonObject data{{u"plans"_qs, plans}, {u"total"_qs, plans.size()}, {u"page"_qs, 1},
                           {u"pageSize"_qs, 500}, {u"running"_qs, running}};
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

// Won 33.60 and 17.80 on the 20th, lost 14.00 on the 21st, on two lotteries; two plans running.
const QJsonArray kPlans{finishedPlan(1, u"腾讯分分彩"_qs, 2, u"2026-05-20T10:00:00.000"_qs),
                        finishedPlan(2, u"QQ分分彩"_qs, 0, u"2026-05-21T09:00:00.000"_qs),
                        finishedPlan(3, u"腾讯分分彩"_qs, 1, u"2026-05-20T11:30:00.000"_qs)};

struct Fixture : MainScreenFixture {
    Fixture() : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs) {
        server.routeEmptyBackend();
        // routeEmptyBackend is called first, so only this route returns data. It must be in place
        // before start(), because opening the page asks for it at once.
        server.route("GET /api/plans/finished", ScriptedHttpServer::json(200, page(kPlans, 2)));
        start();
    }
    // Opens 我的战绩 with the mouse, as a player does, and waits for its figures.
    RecordPage* open() {
        // The lookup returns nullptr instead of failing, so the calling test stops at its own
        // QVERIFY.
        auto* row = home->findChild<QAbstractButton*>(u"menu:我的战绩"_qs);
        if (!row)
            return nullptr;
        row->click();
        auto* p = qobject_cast<RecordPage*>(home->contentPage());
        // Adding the bool error flag to the plan count makes the wait end on either a loaded
        // record or an error. If the reply has no plans and no error, the wait times out after 5 s
        // and open() returns nullptr.
        if (!p || !QTest::qWaitFor([p] { return !p->model()->loading() && p->model()->record().totals().plans + p->model()->error().has_value() > 0; }, 5000))
            return nullptr;
        QTest::qWait(100); // the page lays out its figures after they arrive
        return p;
    }
    // Collects only finished-plan requests, parsing each request target's query string so tests
    // can compare single parameters.
    QList<QUrlQuery> finishedQueries() const {
        QList<QUrlQuery> out;
        for (const auto& r : server.requests())
            if (r.target.startsWith("/api/plans/finished"))
                out << QUrlQuery(QUrl(QString::fromUtf8(r.target)).query());
        return out;
    }
};

QString figure(QWidget* page, const QString& key) {
    auto* l = page->findChild<QLabel*>(u"recordFigure:"_qs + key);
    return l ? l->text() : u"<none>"_qs;
}

QStringList column(QTableWidget* t, int c) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

void shot(QWidget* w, const QString& name) {
    // Screenshots are written only when ORVANE_SHOTS names a directory; otherwise this does
    // nothing.
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestRecordPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Theme and features are set up once for the whole run, because every Fixture builds on
        // them.
        Theme::apply(*qApp);
        registerFeatures();
    }

    void showsTheRecordFromTheMenu_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        // 599 is just below the 600 px threshold tested below, where the menu lives in a drawer
        // that must be opened first.
        QTest::newRow("narrow") << 599;
    }
    void showsTheRecordFromTheMenu() {
        QFETCH(int, width);
        Fixture f;
        f.show(width, 800);
        if (width < 600) {
            f.home->openDrawer();
            QCoreApplication::processEvents();
        }
        RecordPage* page = f.open();
        QVERIFY(page);
        QCOMPARE(page->objectName(), u"recordPage"_qs);
        QVERIFY(!page->model()->error());

        // The last 30 days, every plan in one page, with the session.
        const QList<QUrlQuery> asked = f.finishedQueries();
        QCOMPARE(asked.size(), 1);
        const QDate today = QDate::currentDate();
        // Thirty days include today: from is today − 29 and to is today.
        QCOMPARE(asked[0].queryItemValue(u"from"_qs), today.addDays(-29).toString(Qt::ISODate));
        QCOMPARE(asked[0].queryItemValue(u"to"_qs), today.toString(Qt::ISODate));
        QCOMPARE(asked[0].queryItemValue(u"page"_qs), u"1"_qs);
        for (const auto& r : f.server.requests())
            if (r.target.startsWith("/api/plans/finished"))
                QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer t"));

        // Worked figures: 3 plans, 2 won. The win rate is 2/3 = 66.67%. Staked is 6 + 14 + 2 =
        // 22.00 and prize is 39.60 + 19.80 = 59.40.
        QCOMPARE(figure(page, u"plans"_qs), u"3"_qs);
        QCOMPARE(figure(page, u"won"_qs), u"2"_qs);
        QCOMPARE(figure(page, u"lost"_qs), u"1"_qs);
        QCOMPARE(figure(page, u"winRate"_qs), u"66.67%"_qs);
        QCOMPARE(figure(page, u"staked"_qs), u"22.00"_qs);
        QCOMPARE(figure(page, u"prize"_qs), u"59.40"_qs);
        // Profit is 59.40 − 22.00 = 37.40, and return is 37.40 / 22.00 = 170.00%.
        QCOMPARE(figure(page, u"profit"_qs), u"37.40"_qs);
        QCOMPARE(figure(page, u"return"_qs), u"170.00%"_qs);
        QCOMPARE(Theme::tone(page->findChild<QLabel*>(u"recordFigure:profit"_qs)), Theme::Tone::Hit);
        // Ordered by finish time, profits are +33.60 and +17.80 on the 20th, then −14.00 on the
        // 21st. That gives one losing plan in a row and a fall of 14.00 from the 51.40 peak.
        QCOMPARE(figure(page, u"losingRun"_qs), u"1 个"_qs);
        QCOMPARE(figure(page, u"drawdown"_qs), u"-14.00 元"_qs);
        // Day totals are 33.60 + 17.80 = 51.40 for the 20th and −14.00 for the 21st.
        QCOMPARE(figure(page, u"bestDay"_qs), u"2026-05-20  +51.40 元"_qs);
        QCOMPARE(figure(page, u"worstDay"_qs), u"2026-05-21  -14.00 元"_qs);
        QCOMPARE(page->findChild<QLabel*>(u"recordRunning"_qs)->text(), u"另有 2 个计划进行中，不计入战绩"_qs);
        // The curve has one point per finished plan.
        QCOMPARE(page->curve()->points().size(), 3);

        shot(f.home->window(), u"record-%1"_qs.arg(width));
        shot(page, u"record-page-%1"_qs.arg(width));
        // Nothing is cut off: every figure shows its whole text.
        for (QLabel* l : page->findChildren<QLabel*>()) {
            // A label narrower than its size hint would clip its text at this window width.
            if (l->isVisibleTo(page) && l->objectName().startsWith(u"recordFigure:"_qs))
                QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
        }
    }

    void tableSortsAndSwitches() {
        Fixture f;
        f.show(1280, 900);
        RecordPage* page = f.open();
        QVERIFY(page);
        auto* table = page->findChild<QTableWidget*>(u"recordTable"_qs);
        // All three plans share one play type, so the default grouping shows a single row.
        QCOMPARE(column(table, 0), QStringList{u"定位胆"_qs});
        page->findChild<QPushButton*>(u"recordByLottery"_qs)->click();
        QCOMPARE(column(table, 0), (QStringList{u"腾讯分分彩"_qs, u"QQ分分彩"_qs}));
        // By profit, lowest first: numbers, not texts ("-14.00" before "51.40").
        table->sortByColumn(7, Qt::AscendingOrder);
        // Column 7 holds profit per lottery: 腾讯分分彩 33.60 + 17.80 = 51.40 and QQ分分彩 −14.00.
        QCOMPARE(column(table, 7), (QStringList{u"-14.00"_qs, u"51.40"_qs}));
        // Sorting column 1 in descending order brings back the order the grouping first showed.
        table->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(column(table, 0), (QStringList{u"腾讯分分彩"_qs, u"QQ分分彩"_qs}));
    }

    void rangesAskTheBackend() {
        Fixture f;
        f.show(1280, 900);
        RecordPage* page = f.open();
        QVERIFY(page);
        // Clearing the requests first means the count that follows sees only the request made by
        // the button click.
        f.server.clearRequests();
        page->findChild<QPushButton*>(u"recordRange:7天"_qs)->click();
        QTRY_COMPARE(f.finishedQueries().size(), 1);
        // Seven days means from today − 6, matching the thirty-day rule above.
        QCOMPARE(f.finishedQueries()[0].queryItemValue(u"from"_qs), QDate::currentDate().addDays(-6).toString(Qt::ISODate));
        QCOMPARE(Theme::tone(page->findChild<QPushButton*>(u"recordRange:7天"_qs)), Theme::Tone::On);
        QCOMPARE(Theme::tone(page->findChild<QPushButton*>(u"recordRange:30天"_qs)), Theme::Tone::None);

        f.server.clearRequests();
        page->findChild<QPushButton*>(u"recordRange:全部"_qs)->click();
        QTRY_COMPARE(f.finishedQueries().size(), 1);
        // 全部 drops both bounds instead of sending a wide range.
        QVERIFY(!f.finishedQueries()[0].hasQueryItem(u"from"_qs));
        QVERIFY(!f.finishedQueries()[0].hasQueryItem(u"to"_qs));

        // A refused answer says why in place and shows no figures.
        f.server.route("GET /api/plans/finished", ScriptedHttpServer::json(500, R"({"ok":false,"error":"数据库忙"})"));
        page->findChild<QAbstractButton*>(u"recordRefresh"_qs)->click();
        auto* error = page->findChild<QLabel*>(u"recordError"_qs);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), u"加载失败: 数据库忙"_qs);
        // On failure the body is hidden and CSV export is disabled, so stale figures are neither
        // shown nor exported.
        QVERIFY(!page->findChild<QWidget*>(u"recordBody"_qs)->isVisible());
        QVERIFY(!page->findChild<QPushButton*>(u"recordExportCsv"_qs)->isEnabled());
    }

    void exportsCsvAndPicture() {
        Fixture f;
        f.show(1280, 900);
        RecordPage* page = f.open();
        QVERIFY(page);
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(u"r.csv"_qs);
        QVERIFY(page->exportCsvTo(csvPath));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The file starts with a UTF-8 byte order mark, followed by the header row.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF结束时间,彩种,玩法"));
        // Four CRLF line ends: one header row plus one row per plan.
        QCOMPARE(bytes.count("\r\n"), 4);
        // Finish times are written with a space instead of the ISO "T", and without milliseconds.
        QVERIFY(QString::fromUtf8(bytes).contains(u"2026-05-21 09:00:00,QQ分分彩,定位胆"_qs));

        const QString pngPath = dir.filePath(u"r.png"_qs);
        QVERIFY(page->exportImageTo(pngPath));
        const QImage png(pngPath);
        // The exported picture has a fixed size, whatever the window size.
        QCOMPARE(png.size(), QSize(1200, 560));
        // The curve is drawn in the accent red somewhere in the picture.
        bool red = false;
        // Every other pixel in both directions is sampled, which is enough to meet a drawn line
        // while cutting the work to a quarter.
        for (int y = 0; y < png.height() && !red; y += 2)
            for (int x = 0; x < png.width() && !red; x += 2)
                red = png.pixelColor(x, y) == Theme::accent;
        QVERIFY(red);
        QCOMPARE(page->model()->csvFileName().right(4), u".csv"_qs);
    }

    // The pointer names the plan under it; once drawn, ten thousand plans repaint as the pointer
    // moves about as fast as a hundred, measured in the same run so a busy machine slows both
    // alike.
    void curveTipAndSpeed() {
        // A fixed start time keeps the points the same on every run.
        const qint64 t0 = QDateTime(QDate(2026, 5, 1), QTime(0, 0)).toMSecsSinceEpoch();
        auto points = [t0](int n) {
            QList<PlayerRecord::CurvePoint> out;
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                // Every seventh plan gains 30 and the rest lose 4, so the curve climbs and dips in
                // a saw pattern.
                sum += (i % 7 == 0) ? 30 : -4;
                // Times are spaced so that n points always span 10000 minutes; only the density
                // changes between 100 and 10000 points.
                out.push_back({t0 + qint64(i) * 60000 * 10000 / n, sum, i});
            }
            return out;
        };
        ProfitCurve curve;
        curve.resize(900, 300);
        curve.setCurve(points(10000), [](int plan) { return u"计划 %1"_qs.arg(plan); });
        curve.show();
        QVERIFY(QTest::qWaitForWindowExposed(&curve));
        // The left and right edges map to the first and last plan. The middle only needs to fall
        // within 40–60%, since padding may shift it.
        QCOMPARE(curve.planAt(QPoint(0, 150)), 0);
        QCOMPARE(curve.planAt(QPoint(899, 150)), 9999);
        const int middle = curve.planAt(QPoint(450, 150));
        QVERIFY2(middle > 4000 && middle < 6000, qPrintable(QString::number(middle)));
        QTest::mouseMove(&curve, QPoint(899, 150));
        // The tooltip text comes from the label callback given to setCurve.
        QTRY_COMPARE(QToolTip::text(), u"计划 9999"_qs);

        auto fastest = [&curve](const QList<PlayerRecord::CurvePoint>& p) {
            // No label callback is given here, so only the drawing is timed.
            curve.setCurve(p, {});
            qint64 best = std::numeric_limits<qint64>::max();
            // The fastest of five repaints is kept, so one slow frame from the machine does not
            // count.
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer clock;
                clock.start();
                curve.repaint();
                best = std::min(best, clock.nsecsElapsed());
            }
            return best;
        };
        const qint64 few = fastest(points(100));
        const qint64 many = fastest(points(10000));
        // The 10000-point curve may cost up to three times the 100-point curve plus 5 ms, so its
        // drawing must not grow with the point count.
        QVERIFY2(many < 3 * few + 5'000'000, qPrintable(u"%1 ns against %2 ns"_qs.arg(many).arg(few)));
    }
};

QTEST_MAIN(TestRecordPage)
#include "tst_record_page.moc"
