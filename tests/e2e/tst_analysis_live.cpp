/*
 * Drives the 三星缩水 back-test in FilterDialog on a backend that never draws by itself. It then
 * checks the hit rate shown against a count taken straight from the server's last 1000 draws of
 * the same lottery.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/api_service.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// 三星缩水's back-test over the reference backend's last 1000 draws, as the demo shows it.
class TestAnalysisLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend({u"--no-auto-draw"_s})); }
    void cleanupTestCase() { stopBackend(); }

    void threeStarBacktestOverAThousandDraws() {
        LiveSession session(*_backend);
        QVERIFY(session.start());
        QVERIFY(session.show(1280, 800));
        QTRY_VERIFY_WITH_TIMEOUT(session.ctx->api()->catalogue().isLoaded(), 10000);

        session.home->onMenuSelected(u"工具"_s, u"时时彩三星缩水"_s);
        FilterDialog* d = nullptr;
        QTRY_VERIFY((d = session.window.findChild<FilterDialog*>()) && d->isVisible());
        // Ticking options 0 to 4 of killPosition0 keeps half the digits, which gives the 50%
        // baseline and 500 of 1000 bets checked below.
        for (const QString& digit : {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s})
            d->findChild<QCheckBox*>(u"option:killPosition0:"_s + digit)->setChecked(true);
        // The lottery chosen in the combo is the one whose history is fetched below, so both
        // counts cover the same draws.
        const QString code = d->findChild<QComboBox*>(u"backtestLottery"_s)->currentData().toString();
        QVERIFY(!code.isEmpty());

        QElapsedTimer clock;
        clock.start();
        d->findChild<QAbstractButton*>(u"backtestRun"_s)->click();
        auto* rate = d->findChild<QLabel*>(u"backtestRate"_s);
        QTRY_VERIFY_WITH_TIMEOUT(rate->isVisible(), 20000);
        qInfo("back-test of 1000 draws, request included: %lld ms", clock.elapsed());

        // The hits straight from the server's answer: 百 (the third digit) 5 or more.
        const QJsonArray raw = _backend->call("GET", u"/api/lottery/history/%1?limit=1000"_s.arg(code))
                                   .body.toObject()
                                   .value(u"data"_s)
                                   .toArray();
        // Exactly 1000 draws are needed for the rate arithmetic below.
        QCOMPARE(raw.size(), 1000);
        qint64 hits = 0;
        for (const QJsonValue& v : raw)
            hits += v.toObject().value(u"code"_s).toString().split(u',').value(2).toInt() >= 5 ? 1 : 0;
        // With 1000 draws the rate is hits / 10 percent, shown to two places; for example, 493
        // hits show as 49.30%.
        QCOMPARE(rate->text(),
                 u"回测 1000 期：命中 %1 期，命中率 %2%"_s.arg(hits).arg(double(hits) / 10.0, 0, 'f', 2));
        QVERIFY(d->findChild<QLabel*>(u"backtestExpected"_s)->text().startsWith(u"随机基准 50.00%"_s));
        QVERIFY(d->findChild<QLabel*>(u"backtestExpected"_s)->text().endsWith(u"（保留 500/1000 注）"_s));
    }
};

// QTEST_MAIN, because the dialog is shown.
QTEST_MAIN(TestAnalysisLive)
#include "tst_analysis_live.moc"
