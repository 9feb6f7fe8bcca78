/*
 * Opens the five-star trend chart against a live backend and checks that its thousand draws page
 * correctly, newest first. LiveSession supplies the started context and the shown window. The test
 * picks the chart from the menu, waits for the grid, jumps to the last page and then checks the
 * order across the whole history.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "charts/chart_page.h"
#include "charts/lottery_chart_grid.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/lottery_provider.h"
#include "theme/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestChartPageLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Draws only on request, so the history stands still while the test pages through it.
        QVERIFY(startBackend({u"--no-auto-draw"_qs}));
    }
    void cleanupTestCase() { stopBackend(); }

    void fiveStarChartPagesThroughAThousandDraws() {
        LiveSession session(*_backend);
        QVERIFY(session.start());
        AppContext& ctx = *session.ctx;
        QVERIFY(session.show(1280, 900));
        HomePage* home = session.home;
        QTRY_VERIFY_WITH_TIMEOUT(ctx.lottery()->initialized(), 10000);

        home->onMenuSelected(u"走势图分析"_qs, u"五星走势图"_qs);
        auto* page = qobject_cast<ChartPage*>(home->contentPage());
        QVERIFY(page);
        // The grid is built only after the history arrives, hence the twenty-second wait.
        QTRY_VERIFY_WITH_TIMEOUT(page->grid() != nullptr, 20000);
        QCOMPARE(page->model()->draws().size(), 1000);
        const QString latest = page->model()->draws().first().issue;
        QCOMPARE(page->grid()->draws().first().issue, latest);
        // 34 pages for 1000 draws means 30 rows per page, so the last page holds 1000 − 33 × 30 =
        // 10 rows, as checked after the jump.
        QCOMPARE(page->findChild<QLabel*>(u"chartSummary"_qs)->text(), u"共 1000 期 / 第 1 / 34 页"_qs);

        page->findChild<QPushButton*>(u"pager:last"_qs)->click();
        QCOMPARE(page->grid()->rowCount(), 10);
        QCOMPARE(page->findChild<QPushButton*>(u"pager:slot0"_qs)->text(), u"30"_qs);
        // Newest first over the whole history: the last page ends with the oldest draw.
        const QList<DrawRecord>& all = page->model()->draws();
        QCOMPARE(page->grid()->draws().last().issue, all.last().issue);
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY(all[i - 1].issue > all[i].issue || *all[i - 1].openDateMs > *all[i].openDateMs);
    }
};

QTEST_MAIN(TestChartPageLive)
#include "tst_chart_page_live.moc"
