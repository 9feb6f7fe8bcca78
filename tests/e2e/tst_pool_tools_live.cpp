/*
 * Runs the dadi verify dialog end to end against a backend whose history stays fixed, then
 * compares its figures with a count made straight from the server. The dialog is opened from the
 * tools menu and refreshed to 1000 draws. A fake clipboard feeds it the fifty numbers 00 to 49
 * before the check runs. The test then fetches the same history itself and counts the draws whose
 * fourth digit is below 5.
 */
#include "app/app_context.h"
#include "app/features.h"
#include "backend_process.h"
#include "home/home_page.h"
#include "live_session.h"
#include "live_test.h"
#include "lottery/api_service.h"
#include "plans/paste_helper.h"
#include "pool/dadi_verify_dialog.h"
#include "pool/verify_engine.h"
#include "theme/theme.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The verification dialog against the reference backend's own history.
class TestPoolToolsLive : public LiveTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Draws only on request, so the history stands still between the dialog and the check.
        QVERIFY(startBackend({u"--no-auto-draw"_qs}));
    }
    void cleanupTestCase() { stopBackend(); }

    void verifiesAThousandRealDraws() {
        LiveSession session(*_backend);
        QVERIFY(session.start());
        AppContext& ctx = *session.ctx;
        QVERIFY(session.show(1280, 800));
        HomePage* home = session.home;
        QTRY_VERIFY_WITH_TIMEOUT(ctx.api()->catalogue().isLoaded(), 10000);

        home->onMenuSelected(u"工具"_qs, u"出号验证"_qs);
        DadiVerifyDialog* d = nullptr;
        // The assignment sits inside the condition, so each poll looks the dialog up again until
        // it exists and is visible.
        QTRY_VERIFY((d = session.window.findChild<DadiVerifyDialog*>()) && d->isVisible());
        // The dialog's own lottery code is reused for the direct fetch below, so both counts cover
        // the same history.
        const QString code = d->model().lotteryCode().value_or(QString());
        QVERIFY(!code.isEmpty());
        d->findChild<QPushButton*>(u"updateHistory"_qs)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d->model().loading(), 20000);
        // On failure the dialog's error text, if any, is printed.
        QVERIFY2(!d->model().error(), qPrintable(d->model().error().value_or(QString())));
        QCOMPARE(d->findChild<QTableView*>(u"drawTable"_qs)->model()->rowCount(), 1000);

        // Every two-digit number whose 十 digit is below 5, pasted as the player would.
        QStringList pool;
        // Builds 00 to 49 with two-digit zero padding, so n = 7 gives "07".
        for (int n = 0; n < 50; ++n)
            pool << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // The fake reader returns the pool one number per line; it is cleared right after the
        // paste so later clipboard reads are real ones.
        PasteHelper::setClipboardReaderForTests([pool] { return pool.join(u'\n'); });
        d->findChild<QPushButton*>(u"numbersPaste"_qs)->click();
        QTRY_COMPARE(d->model().numbersText(), pool.join(u'\n'));
        PasteHelper::setClipboardReaderForTests({});
        d->findChild<QPushButton*>(u"verifyRun"_qs)->click();

        // The same count straight from the server's answer.
        const QJsonArray raw = _backend->call("GET", u"/api/lottery/history/%1?limit=1000"_qs.arg(code))
                                   .body.toObject().value(u"data"_qs).toArray();
        QCOMPARE(raw.size(), 1000);
        qint64 low = 0;
        for (const QJsonValue& v : raw)
            low += v.toObject().value(u"code"_qs).toString().split(u',').value(3).toInt() < 5 ? 1 : 0;
        QCOMPARE(d->findChild<QLabel*>(u"resultTitle"_qs)->text(), u"结果 - 验证 1000 期"_qs);
        QCOMPARE(d->findChild<QLabel*>(u"figure:正确期数"_qs)->text(), QString::number(low));
        QCOMPARE(d->findChild<QLabel*>(u"figure:错误期数"_qs)->text(), QString::number(1000 - low));
        // Each draw is 0.1% of 1000, so low / 10 gives the percentage with one decimal: 512 hits
        // show as "51.2%".
        QCOMPARE(d->findChild<QLabel*>(u"accuracyValue"_qs)->text(),
                 QString::number(double(low) / 10.0, 'f', 1) + u'%');
        // The pool is 50 of the 100 two-digit numbers, and the text opens with a 50.00% random
        // baseline.
        QVERIFY(d->findChild<QLabel*>(u"baselineText"_qs)->text().startsWith(u"随机基准 50.00% · "_qs));
    }
};

QTEST_MAIN(TestPoolToolsLive)
#include "tst_pool_tools_live.moc"
