/*
 * Drives DadiVerifyModel end to end against a local scripted HTTP server. A fixture wires a
 * network manager, the server, a VerifyService aimed at the server's base URL, a hand-set clock
 * and the model. Most tests load history through refreshHistory, then read the query the server
 * received, the draw list or the per-draw outcomes. The four canned draws arrive newest first but
 * the model keeps them oldest first, so outcome strings read 001 to 004 from left to right.
 * Verification refuses without loaded history, and the fixed clock anchors every date range.
 */
#include "platform/clock.h"
#include "pool/dadi_verify_model.h"
#include "pool/verify_service.h"
#include "scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Reply = ScriptedHttpServer::Reply;

namespace {

// Newest first, as the server sends them; the fourth draw holds a piece above 9.
const QByteArray kDraws = R"({"ok":true,"data":[
 {"issue":"004","code":"1,2,3,4,10","open_date":"2026-05-21 00:04:00"},
 {"issue":"003","code":"1,2,3,0,5","open_date":"2026-05-21 00:03:00"},
 {"issue":"002","code":"1,2,3,9,9","open_date":"2026-05-21 00:02:00"},
 {"issue":"001","code":"1,2,3,5,0","open_date":"2026-05-21 00:01:00"}]})";

// Members are built in declaration order, so the server exists before the service reads its base
// URL, and the service and clock exist before the model takes their addresses.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    VerifyService service{&nam, QUrl(server.baseUrl()), nullptr};
    // The clock never advances, so "today" and every range derived from it are the same in each
    // test.
    ManualClock clock{QDateTime(QDate(2026, 5, 21), QTime(12, 0))};
    DadiVerifyModel model{&service, &clock};

    Fixture() {
        // Only the TXFFC history path is routed here; tests that need another answer or another
        // lottery route it themselves.
        server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, kDraws));
        model.setLotteryCode(u"TXFFC"_qs);
    }
    // Returns false only if loading is still on after five seconds; a failed request also ends
    // loading, so true does not mean the fetch succeeded.
    bool load() {
        model.refreshHistory();
        return QTest::qWaitFor([&] { return !model.loading(); }, 5000);
    }
    // Parses everything after the first '?' of the most recent request; with no '?' indexOf yields
    // -1, so mid hands the whole target to QUrlQuery. At least one request must have been
    // recorded.
    QUrlQuery lastQuery() const {
        const QByteArray target = server.requests().last().target;
        return QUrlQuery(QString::fromUtf8(target.mid(target.indexOf('?') + 1)));
    }
    // One letter per loaded draw in history order: H for a hit, M for a miss, and - where
    // outcomeAt gives no value, as after a reset or for a draw that cannot be checked.
    QString outcomes() const {
        QString s;
        for (qsizetype i = 0; i < model.history().size(); ++i) {
            const auto o = model.outcomeAt(i);
            s += o ? (*o ? u'H' : u'M') : u'-';
        }
        return s;
    }
};

} // namespace

class TestDadiVerifyModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows map the count field to the limit sent: 20 is raised to 50, empty falls back to 1000,
    // 9000 is cut to 5000, a number too large for int is treated like one over the ceiling, and
    // 300 passes unchanged.
    void countFieldToRequestedLimit_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("limit");
        QTest::newRow("below the floor") << u"20"_qs << u"50"_qs;
        QTest::newRow("empty") << QString() << u"1000"_qs;
        QTest::newRow("above the ceiling") << u"9000"_qs << u"5000"_qs;
        QTest::newRow("too long for an int") << u"99999999999"_qs << u"5000"_qs;
        QTest::newRow("in range") << u"300"_qs << u"300"_qs;
    }
    void countFieldToRequestedLimit() {
        QFETCH(QString, field);
        QFETCH(QString, limit);
        Fixture f;
        f.model.setCountText(field);
        QVERIFY(f.load());
        QCOMPARE(f.lastQuery().queryItemValue(u"limit"_qs), limit);
        // With the fetch mode left as it opens, only a limit is sent and no date bound.
        QVERIFY(!f.lastQuery().hasQueryItem(u"startDate"_qs));
        QCOMPARE(f.model.history().size(), 4);
        // The server lists 004 first, yet the model's first entry is 001, so history is held
        // oldest first.
        QCOMPARE(f.model.history().first().issue, u"001"_qs);
    }

    // Row names must equal the quickRanges labels at the row's index; each start is the clock's
    // day minus 0, 2, 6 and 29 days, so the range counts today as its first day.
    void dateRangeAndQuickButtons_data() {
        QTest::addColumn<int>("quick");
        QTest::addColumn<QString>("start");
        QTest::newRow("今天") << 0 << u"2026-05-21"_qs;
        QTest::newRow("近3日") << 1 << u"2026-05-19"_qs;
        QTest::newRow("近7日") << 2 << u"2026-05-15"_qs;
        QTest::newRow("近30日") << 3 << u"2026-04-22"_qs;
    }
    void dateRangeAndQuickButtons() {
        QFETCH(int, quick);
        QFETCH(QString, start);
        Fixture f;
        QCOMPARE(f.model.startDate(), QDate(2026, 5, 15)); // opens on the last seven days
        // An end date far before the start shows that applying a quick range also moves the end
        // back to the clock's day.
        f.model.setEndDate(QDate(2026, 1, 1));
        QCOMPARE(DadiVerifyModel::quickRanges().at(quick).label, QString::fromUtf8(QTest::currentDataTag()));
        f.model.applyQuickRange(quick);
        // In by-date mode the query carries both bounds, and the limit is the 5000 ceiling.
        f.model.setFetchMode(FetchMode::byDate);
        QVERIFY(f.load());
        const QUrlQuery q = f.lastQuery();
        QCOMPARE(q.queryItemValue(u"startDate"_qs), start);
        QCOMPARE(q.queryItemValue(u"endDate"_qs), u"2026-05-21"_qs);
        QCOMPARE(q.queryItemValue(u"limit"_qs), u"5000"_qs);
    }

    void parseNumberPool_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("positions");
        QTest::addColumn<QStringList>("parsed");
        // With two positions each one-digit entry is left-padded to two, and ASCII commas,
        // full-width commas, tabs and spaces all split entries.
        QTest::newRow("mixed separators, padded") << u"7,8，9\t12"_qs << 2 << QStringList{u"07"_qs, u"08"_qs, u"09"_qs, u"12"_qs};
        // The letter run is dropped as an entry of its own, and a newline also splits.
        QTest::newRow("letters dropped") << u"ab 12\n3"_qs << 2 << QStringList{u"12"_qs, u"03"_qs};
        // Entries longer than the position count are kept unpadded; runVerify refuses them later.
        QTest::newRow("too long kept as is") << u"123 45"_qs << 2 << QStringList{u"123"_qs, u"45"_qs};
        QTest::newRow("repeats kept") << u"12 12"_qs << 2 << QStringList{u"12"_qs, u"12"_qs};
        // Digits of other scripts are no pool digits.
        QTest::newRow("full-width and Arabic-Indic digits") << u"１２ ١٢ 34"_qs << 2 << QStringList{u"34"_qs};
        // The signs make -1 and +2 vanish entirely rather than leaving 1 and 2, so a signed entry
        // is discarded, not stripped.
        QTest::newRow("signs are no digits") << u"-1 +2 3"_qs << 1 << QStringList{u"3"_qs};
        // Zero positions yield no entries even when digits are present.
        QTest::newRow("no position ticked") << u"12 34"_qs << 0 << QStringList{};
        QTest::newRow("blank") << u" \n\t "_qs << 3 << QStringList{};
    }
    void parseNumberPool() {
        QFETCH(QString, text);
        QFETCH(int, positions);
        QFETCH(QStringList, parsed);
        QCOMPARE(DadiVerifyModel::parseNumberPool(text, positions), parsed);
        // The caption's count takes the short way and must agree.
        QCOMPARE(DadiVerifyModel::countNumberPool(text, positions), parsed.size());
    }

    void captionsFollowPositionsAndPool() {
        Fixture f;
        // A fresh model starts with positions 3 and 4 ticked, so pool entries are two digits wide.
        QCOMPARE(f.model.checkedPositions(), (QList<int>{3, 4}));
        f.model.setNumbersText(u"7,8 ab 123"_qs);
        // The count 3 is 07, 08 and the over-long 123; the letters add nothing.
        QCOMPARE(f.model.poolCaption(), u"我的号码（2 位）注数：3"_qs);
        QCOMPARE(f.model.checkedCountText(), u"共 2 位"_qs);
        f.model.setPosition(3, false);
        f.model.setPosition(4, false);
        // With no position ticked the caption swaps the width for a prompt and the count drops to
        // 0.
        QCOMPARE(f.model.poolCaption(), u"我的号码（请先勾选位置）注数：0"_qs);
        QCOMPARE(f.model.checkedCountText(), u"共 0 位"_qs);
    }

    void onePositionComparesDirectly() {
        Fixture f;
        f.model.setMode(VerifyMode::mix);
        QVERIFY(f.model.modeChoiceEnabled());
        QCOMPARE(f.model.effectiveMode(), VerifyMode::mix);
        // Dropping to one position disables the mode choice and makes effectiveMode direct, while
        // mode() keeps the stored choice.
        f.model.setPosition(3, false);
        QVERIFY(!f.model.modeChoiceEnabled());
        QCOMPARE(f.model.effectiveMode(), VerifyMode::direct);
        QCOMPARE(f.model.mode(), VerifyMode::mix); // the choice comes back with a second position
        // 个 alone against 5: only draw 003 ends in 5.
        QVERIFY(f.load());
        f.model.setNumbersText(u"5"_qs);
        // runVerify returns no value when it runs and a message when it refuses.
        QVERIFY(!f.model.runVerify());
        // 001 and 002 end in 0 and 9 and miss; 004 holds 10 and gets no outcome.
        QCOMPARE(f.outcomes(), u"MMH-"_qs);
    }

    void runChecksInOrder_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("message");
        const QList<int> tenOne{3, 4};
        // The no-history row also lacks positions and pool yet reports history, so history is
        // checked first; each later row clears the earlier fault and exposes the next.
        QTest::newRow("no history") << false << QList<int>{} << QString() << u"请先点「更新数据」拉取历史"_qs;
        QTest::newRow("no position") << true << QList<int>{} << u"05"_qs << u"至少勾选一个位置"_qs;
        QTest::newRow("empty pool") << true << tenOne << u"ab cd"_qs << u"请在「我的号码」框里粘贴大底"_qs;
        QTest::newRow("too long") << true << tenOne << u"05 123"_qs << u"号码位数应为 2 位（与勾选位置数一致），请检查"_qs;
        QTest::newRow("runs") << true << tenOne << u"05"_qs << QString();
    }
    void runChecksInOrder() {
        QFETCH(bool, loaded);
        QFETCH(QList<int>, positions);
        QFETCH(QString, pool);
        QFETCH(QString, message);
        Fixture f;
        if (loaded)
            QVERIFY(f.load());
        // Every position is set explicitly, so the default 3 and 4 are cleared unless the row
        // lists them.
        for (int i = 0; i < DadiVerifyModel::kPositions; ++i)
            f.model.setPosition(i, positions.contains(i));
        f.model.setNumbersText(pool);
        const std::optional<QString> refused = f.model.runVerify();
        QCOMPARE(refused.value_or(QString()), message);
        // A refused run leaves zero periods; a run counts 001 to 003, since 004 cannot be
        // verified.
        QCOMPARE(f.model.result().totalPeriods, message.isEmpty() ? 3 : 0);
    }

    void resultFiguresAndCells() {
        Fixture f;
        // Before any history or run the title shows 0 periods, accuracy a placeholder and no
        // baseline.
        QCOMPARE(f.model.resultTitle(), u"结果 - 验证 0 期"_qs);
        QCOMPARE(f.model.accuracyText(), u"--"_qs);
        QVERIFY(f.model.baselineText().isEmpty());
        QVERIFY(f.load());
        QCOMPARE(f.model.statusText(), u"已加载 4 期 · 001 → 004"_qs);
        QCOMPARE(f.model.historyCountText(), u"共 4 期数据"_qs);
        f.model.setMode(VerifyMode::mix);
        f.model.setNumbersText(u"05 99"_qs);
        QVERIFY(!f.model.runVerify());
        // 001 (5,0) and 003 (0,5) hit in mix, the pair 99 never does, 004 is no draw of digits.
        QCOMPARE(f.outcomes(), u"HMH-"_qs);
        QCOMPARE(f.model.resultTitle(), u"结果 - 验证 3 期"_qs);
        // Two hits over three verified draws give 66.7%.
        QCOMPARE(f.model.accuracyText(), u"66.7%"_qs);
        // A random pool of 2 out of the 45 ascending pairs holds 05 with 2/45; the pair draw never hits.
        QVERIFY2(f.model.baselineText().startsWith(u"随机基准 2.96% · 高出 "_qs), qPrintable(f.model.baselineText()));
    }

    // Each row makes one change after a successful run; each must clear the result and emit
    // resultChanged exactly once.
    void anyChangeResetsTheResult_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("position") << 0;
        QTest::newRow("mode") << 1;
        QTest::newRow("pool") << 2;
        QTest::newRow("new history") << 3;
    }
    void anyChangeResetsTheResult() {
        QFETCH(int, change);
        Fixture f;
        QVERIFY(f.load());
        f.model.setNumbersText(u"05"_qs);
        QVERIFY(!f.model.runVerify());
        QVERIFY(f.model.result().totalPeriods > 0);
        // The spy starts after the run, so it counts only the emission caused by the change.
        QSignalSpy reset(&f.model, &DadiVerifyModel::resultChanged);
        switch (change) {
        // Ticks position 0 alongside 3 and 4.
        case 0: f.model.setPosition(0, true); break;
        case 1: f.model.setMode(VerifyMode::mix); break;
        case 2: f.model.setNumbersText(u"05 06"_qs); break;
        // Reloading the same draws counts as a change, and load waits for the request to finish
        // before the checks.
        default: QVERIFY(f.load());
        }
        QCOMPARE(f.model.result(), VerifyResult::empty());
        QCOMPARE(f.model.accuracyText(), u"--"_qs);
        // Draws that were marked before lose their outcome too.
        QCOMPARE(f.outcomes(), u"----"_qs);
        QCOMPARE(reset.size(), 1);
    }

    void lotteryChangeEmptiesListAndResult() {
        Fixture f;
        QVERIFY(f.load());
        f.model.setNumbersText(u"05"_qs);
        QVERIFY(!f.model.runVerify());
        // Switching lottery clears history, result and status text at once, so runVerify refuses
        // with the no-history message.
        f.model.setLotteryCode(u"QQFFC"_qs);
        QVERIFY(f.model.history().isEmpty());
        QCOMPARE(f.model.result(), VerifyResult::empty());
        QCOMPARE(f.model.statusText(), QString());
        QCOMPARE(f.model.runVerify().value_or(QString()), u"请先点「更新数据」拉取历史"_qs);
    }

    // A slow answer for the old lottery must not fill the list of the new one.
    void staleLoadIsDropped() {
        Fixture f;
        // The TXFFC answer is held back 300 ms, so the lottery can change while it is still in
        // flight.
        Reply slow = ScriptedHttpServer::json(200, kDraws);
        slow.delayMs = 300;
        f.server.route("GET /api/lottery/history/TXFFC", slow);
        // The QQFFC route is ready, yet the request count below shows the switch does not fetch
        // it.
        f.server.route("GET /api/lottery/history/QQFFC", ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})"));
        f.model.refreshHistory();
        QVERIFY(f.model.loading());
        // Changing lottery ends the pending load at once rather than waiting for the reply.
        f.model.setLotteryCode(u"QQFFC"_qs);
        QVERIFY(!f.model.loading());
        // Twice the delay, so the late TXFFC reply has arrived and must have been discarded,
        // leaving the list empty.
        QTest::qWait(600);
        QCOMPARE(f.server.requests().size(), 1);
        QVERIFY(f.model.history().isEmpty());
        QVERIFY(!f.model.loading());
        QCOMPARE(f.model.lotteryCode(), std::optional<QString>(u"QQFFC"_qs));
    }

    void failedLoadKeepsThePreviousDraws_data() {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        // An HTTP error status is reported with its code; a JSON reply with ok false and no
        // message text gets a generic message.
        QTest::newRow("bad gateway") << ScriptedHttpServer::text(502, "bad") << u"获取历史数据失败: HTTP 502"_qs;
        QTest::newRow("refused without text") << ScriptedHttpServer::json(200, R"({"ok":false})") << u"后端返回异常"_qs;
    }
    void failedLoadKeepsThePreviousDraws() {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.load());
        f.server.route("GET /api/lottery/history/TXFFC", reply);
        // load still returns true because failure also ends loading; the four draws from the first
        // load stay in place.
        QVERIFY(f.load());
        QCOMPARE(f.model.error().value_or(QString()), error);
        QCOMPARE(f.model.history().size(), 4);
        // Reloading clears the message.
        f.server.route("GET /api/lottery/history/TXFFC", ScriptedHttpServer::json(200, kDraws));
        f.model.refreshHistory();
        // Checked right after refreshHistory without waiting, so the error clears when a reload
        // starts, not when it succeeds.
        QVERIFY(!f.model.error());
    }

    void openingLotteryAndItems() {
        const QList<LotteryMeta> kinds{{u"TXFFC"_qs, u"腾讯分分彩"_qs}, {u"QQFFC"_qs, u"QQ分分彩"_qs}};
        // The remembered display name is looked up among the kinds and its code returned; an
        // unknown name falls back to the first kind, and an empty list gives no lottery.
        QCOMPARE(DadiVerifyModel::openingLottery(kinds, u"QQ分分彩"_qs), std::optional<QString>(u"QQFFC"_qs));
        QCOMPARE(DadiVerifyModel::openingLottery(kinds, u"未知彩"_qs), std::optional<QString>(u"TXFFC"_qs));
        QCOMPARE(DadiVerifyModel::openingLottery({}, u"腾讯分分彩"_qs), std::nullopt);
        // The code is appended in parentheses unless the flag is true.
        QCOMPARE(DadiVerifyModel::lotteryItemText(kinds.first(), false), u"腾讯分分彩 (TXFFC)"_qs);
        QCOMPARE(DadiVerifyModel::lotteryItemText(kinds.first(), true), u"腾讯分分彩"_qs);
        // Without a lottery nothing is requested.
        Fixture f;
        f.model.setLotteryCode(std::nullopt);
        f.model.refreshHistory();
        QVERIFY(!f.model.loading());
        // A short wait lets any stray request reach the server before its log is checked.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDadiVerifyModel)
#include "tst_dadi_verify_model.moc"
