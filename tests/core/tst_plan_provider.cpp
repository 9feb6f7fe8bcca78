/*
 * Tests PlanProvider, the plan store, wired to PlanService and a ScriptedHttpServer that answers
 * each request with a scripted reply, possibly delayed or stalled. The store shows a submitted
 * plan at once, drops it when submission fails and swaps in the server's id when it succeeds,
 * keeping any verification done meanwhile. Draws fed through onNewDraw verify plans of the same
 * lottery only. Each lottery and play-type view is loaded once, page by page, and only a complete
 * list is taken. Switching accounts clears the store and discards late answers, and plan texts
 * follow the selected template.
 */
#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"
#include "memory_secret_store.h"
#include "plans/plan_provider.h"
#include "plans/plan_service.h"
#include "plans/plan_template.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using Reply = ScriptedHttpServer::Reply;

namespace {

const QString kTx = QStringLiteral("腾讯分分彩");

PlanRecord makePlan(const QString& id, const QString& start, int periods, const QList<int>& multipliers,
                    const QString& playType = u"定位胆"_qs) {
    PlanRecord p;
    p.id = id;
    p.lotteryType = u"腾讯分分彩"_qs;
    p.playType = playType;
    p.startIssue = start;
    // The end issue is derived from the start, so the two-period plan from 20260521-1440 in
    // verificationMissThenLose ends at 20260522-0001, the draw that test treats as its second
    // period.
    p.endIssue = IssueCalculator::addPeriod(start, periods - 1, 1440);
    p.totalPeriods = periods;
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = 1;
    p.multipliers = multipliers;
    // A 定位胆 plan bets digit 3 at position 0, so any draw starting with 3 wins it. Other play types
    // bet the combination of positions 0 and 1 with the number 37, which the draw 3,7,0,0,0 in
    // verificationHitThenWinAndEdges hits.
    if (playType == u"定位胆"_qs) {
        p.selectedNumbers = {{0, {3}}};
    } else {
        p.extraCombos = {{0, 1}};
        p.singleStyleNumbers = {u"37"_qs};
    }
    return p;
}

// Member order matters: the service reads server.baseUrl() and the store takes the service, so
// both are constructed after the members they use.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    LotteryCatalogue catalogue;
    PlanService service{&nam, QUrl(server.baseUrl()), &secrets};
    PlanProvider store{&service, &catalogue};

    // The stored token "t" is what reaches the server as "Bearer t" in
    // serverIdKeepsVerificationState.
    Fixture() { secrets.values.insert(u"auth_token"_qs, u"t"_qs); }
    // Counts the server's recorded requests whose method matches exactly, e.g. "GET".
    int requests(const QByteArray& method) const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.method == method;
        return n;
    }
};

} // namespace

class TestPlanProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verificationMissThenLose() {
        Fixture f;
        // Stalled replies leave the submission unanswered, so the plan stays local and only the
        // draws below change it.
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        f.store.submitPlan(makePlan(u"a"_qs, u"20260521-1440"_qs, 2, {5, 7}));
        QSignalSpy changed(&f.store, &PlanProvider::changed);
        f.store.onNewDraw(kTx, u"20260521-1440"_qs, u"1,0,0,0,0"_qs);
        PlanRecord p = f.store.plans().first();
        QCOMPARE(p.periodResults.size(), 1);
        QCOMPARE(p.periodResults[0].multiplier, 5);
        // currentPeriodIndex points at the next period to be judged, so one judged draw gives 2,
        // and the first multiplier, 5, was applied to it.
        QCOMPARE(p.currentPeriodIndex, 2);
        QCOMPARE(p.status, u"inProgress"_qs);
        f.store.onNewDraw(kTx, u"20260521-1440"_qs, u"1,0,0,0,0"_qs); // the same draw again
        f.store.onNewDraw(kTx, u"20260521-1439"_qs, u"3,0,0,0,0"_qs); // before the range
        f.store.onNewDraw(kTx, u"20260522-0002"_qs, u"3,0,0,0,0"_qs); // after it
        QCOMPARE(f.store.plans().first().periodResults.size(), 1);
        f.store.onNewDraw(kTx, u"20260522-0001"_qs, u"2,0,0,0,0"_qs); // across midnight: period 2
        p = f.store.plans().first();
        QCOMPARE(p.status, u"lose"_qs);
        QCOMPARE(p.currentPeriodIndex, 2);
        QCOMPARE(p.periodResults.size(), 2);
        // Only the two accepted draws notify; the duplicate and out-of-range ones change nothing
        // and emit nothing.
        QCOMPARE(changed.count(), 2);
        f.store.onNewDraw(kTx, u"20260522-0001"_qs, u"3,0,0,0,0"_qs); // finished plans stay finished
        QCOMPARE(f.store.plans().first().status, u"lose"_qs);
    }

    void verificationHitThenWinAndEdges() {
        Fixture f;
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        f.store.submitPlan(makePlan(u"a"_qs, u"20260521-0100"_qs, 3, {1}));
        f.store.submitPlan(makePlan(u"b"_qs, u"20260521-0100"_qs, 3, {1}, u"二星混选"_qs));
        f.store.submitPlan(makePlan(u"c"_qs, u"garbage"_qs, 2, {4, 8}));
        QSignalSpy changed(&f.store, &PlanProvider::changed);
        f.store.onNewDraw(kTx, u"20260521-0100"_qs, u"0,0,0,0,0"_qs);
        f.store.onNewDraw(kTx, u"20260521-0101"_qs, u"3,7,0,0,0"_qs);
        // The draw 0100 misses all three plans and 0101 wins a and b, so two draws give two
        // signals even though three plans changed.
        QCOMPARE(changed.count(), 2); // one notification per draw, however many plans changed
        const PlanRecord a = f.store.plans()[0], b = f.store.plans()[1], c = f.store.plans()[2];
        QCOMPARE(a.status, u"win"_qs);
        QCOMPARE(a.winAtPeriod, 2);
        QCOMPARE(a.winCode, u"3,7,0,0,0"_qs);
        // Multipliers {1} for three periods: the second period reuses the last given multiplier.
        QCOMPARE(a.periodResults[1].multiplier, 1); // multipliers list shorter than the periods
        QCOMPARE(b.status, u"win"_qs);              // the other play type was verified by the same draw
        // An unparsable start issue puts every draw in range at period 1.
        QCOMPARE(c.periodResults.size(), 2);
        QCOMPARE(c.periodResults[1].issue, u"20260521-0101"_qs);
        QCOMPARE(c.periodResults[1].multiplier, 4);
        QCOMPARE(c.status, u"win"_qs);
        QCOMPARE(c.winAtPeriod, 1);
        // A draw with an empty issue or an empty code is ignored and emits nothing.
        f.store.onNewDraw(kTx, QString(), u"1"_qs);
        f.store.onNewDraw(kTx, u"1"_qs, QString());
        QCOMPARE(changed.count(), 2);
    }

    void submitOfflineRemovesThePlan() {
        Fixture f;
        QNetworkAccessManager nam;
        // The port refuses connections, so the submission fails quickly and the optimistic plan is
        // removed again.
        PlanService offline(&nam, QUrl(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort())), &f.secrets);
        PlanProvider store(&offline, &f.catalogue);
        QSignalSpy changed(&store, &PlanProvider::changed);
        store.submitPlan(makePlan(u"a"_qs, u"20260521-0100"_qs, 3, {1}));
        QCOMPARE(store.plans().size(), 1); // shown at once
        QTRY_VERIFY(store.plans().isEmpty());
        QVERIFY(store.lastError().has_value());
        QVERIFY(store.lastError()->startsWith(u"提交失败: "_qs));
        // Two signals: one when the plan appears and one when it is removed.
        QCOMPARE(changed.count(), 2);
    }

    void serverIdKeepsVerificationState() {
        Fixture f;
        // The 300 ms delay keeps the submission open while the draw below is verified.
        f.server.route("POST /api/plans", Reply{200, "application/json", R"({"ok":true,"id":"srv-9"})", 300, {}});
        f.store.submitPlan(makePlan(u"local"_qs, u"20260521-0100"_qs, 3, {1}));
        f.store.onNewDraw(kTx, u"20260521-0100"_qs, u"1,0,0,0,0"_qs); // while the submission is in flight
        QTRY_COMPARE(f.store.plans().first().id, u"srv-9"_qs);
        QCOMPARE(f.store.plans().first().periodResults.size(), 1);
        QCOMPARE(f.store.plans().first().currentPeriodIndex, 2);
        // The body went out in the wire format with the bearer token.
        const auto& req = f.server.requests().first();
        QCOMPARE(req.headers.value("authorization"), QByteArray("Bearer t"));
        const QJsonObject sent = QJsonDocument::fromJson(req.body).object();
        QCOMPARE(sent.value(u"playType"_qs).toString(), u"定位胆"_qs);
        // The request body carries 19 keys.
        QCOMPARE(sent.keys().size(), 19);
    }

    void submitAnswerId_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("id");
        QTest::newRow("server id") << QByteArray(R"({"ok":true,"id":"srv-9"})") << u"srv-9"_qs;
        // A numeric id is taken as its decimal text, while an empty or absent id leaves the local
        // id in place.
        QTest::newRow("numeric id") << QByteArray(R"({"ok":true,"id":42})") << u"42"_qs;
        QTest::newRow("empty id keeps ours") << QByteArray(R"({"ok":true,"id":""})") << u"local"_qs;
        QTest::newRow("no id keeps ours") << QByteArray(R"({"ok":true})") << u"local"_qs;
    }
    void submitAnswerId() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, id);
        Fixture f;
        f.server.route("POST /api/plans", ScriptedHttpServer::json(200, answer));
        std::optional<QString> got;
        f.service.submit(makePlan(u"local"_qs, u"20260521-0100"_qs, 3, {1}), &f.store,
                         [&](const Result<QString>& r) { got = r ? r.value() : u"failed"_qs; });
        QTRY_VERIFY(got.has_value());
        QCOMPARE(*got, id);
    }

    void drawsJudgeOnlyPlansOfTheirLottery() {
        Fixture f;
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        PlanRecord qq = makePlan(u"qq"_qs, u"20260521-0100"_qs, 2, {1, 2});
        qq.lotteryType = u"QQ分分彩"_qs;
        f.store.submitPlan(makePlan(u"tx"_qs, u"20260521-0100"_qs, 2, {1, 2}));
        f.store.submitPlan(qq);
        // The selected lottery is switched to the other one to show that verification goes by each
        // plan's own lottery.
        f.store.setCurrentLotteryType(u"QQ分分彩"_qs); // what is selected must not matter
        QSignalSpy changed(&f.store, &PlanProvider::changed);
        auto plan = [&](const QString& id) {
            return *std::find_if(f.store.plans().begin(), f.store.plans().end(), [&](const PlanRecord& p) { return p.id == id; });
        };

        // Both lotteries have an issue 0100; each plan only sees its own lottery's digits.
        f.store.onNewDraw(kTx, u"20260521-0100"_qs, u"3,0,0,0,0"_qs);
        QCOMPARE(plan(u"tx"_qs).status, u"win"_qs);
        QVERIFY(plan(u"qq"_qs).periodResults.isEmpty());
        f.store.onNewDraw(u"QQ分分彩"_qs, u"20260521-0100"_qs, u"0,0,0,0,0"_qs);
        QCOMPARE(plan(u"qq"_qs).periodResults.size(), 1);
        QCOMPARE(plan(u"qq"_qs).periodResults.first().code, u"0,0,0,0,0"_qs);
        QCOMPARE(plan(u"qq"_qs).currentPeriodIndex, 2);
        f.store.onNewDraw(u"QQ分分彩"_qs, u"20260521-0101"_qs, u"3,9,9,9,9"_qs);
        QCOMPARE(plan(u"qq"_qs).status, u"win"_qs);
        QCOMPARE(plan(u"qq"_qs).winAtPeriod, 2);
        QCOMPARE(plan(u"tx"_qs).periodResults.size(), 1);
        // Three signals: tx winning, qq's first result and qq winning. The draw for a lottery with
        // no plans below adds none.
        QCOMPARE(changed.count(), 3);
        f.store.onNewDraw(u"重庆时时彩"_qs, u"20260521-0101"_qs, u"3,9,9,9,9"_qs); // no plans there
        QCOMPARE(changed.count(), 3);
    }

    void anotherAccountNeverSeesThePlans() {
        Fixture f;
        f.store.setAccount(u"1|amy"_qs);
        auto list = [](const QString& id, const QString& playType) {
            const QJsonObject plan{{u"id"_qs, id}, {u"lotteryType"_qs, kTx}, {u"playType"_qs, playType}};
            return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, QJsonArray{plan}}}).toJson();
        };
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, list(u"amy-1"_qs, u"二星直选"_qs)));
        f.store.setCurrentPlayType(u"二星直选"_qs);
        QTRY_COMPARE(f.store.currentPlans().size(), 1);
        // A load of amy's still on its way when bob logs in...
        f.server.route("GET /api/plans", Reply{200, "application/json", list(u"amy-2"_qs, u"三星直选"_qs), 300, {}});
        f.store.setCurrentPlayType(u"三星直选"_qs);
        QTRY_COMPARE(f.requests("GET"), 2);
        // ...and a clear of amy's that the server will refuse.
        f.server.route("DELETE /api/plans", Reply{403, "application/json", R"({"ok":false})", 300, {}});
        f.store.setCurrentPlayType(u"二星直选"_qs);
        f.store.clearAll();
        QTRY_COMPARE(f.requests("DELETE"), 1);

        f.store.setAccount(u"2|bob"_qs);
        QVERIFY(f.store.plans().isEmpty());
        // Changing account empties both the plans and the set of loaded views right away, without
        // waiting for pending replies.
        QVERIFY(f.store.loadedKeys().isEmpty());
        // Bob's view loads fresh, and answers meant for amy arrive before his and are dropped.
        f.server.route("GET /api/plans", Reply{200, "application/json", list(u"bob-1"_qs, u"三星直选"_qs), 700, {}});
        f.store.setCurrentPlayType(u"三星直选"_qs);
        QTRY_COMPARE(f.requests("GET"), 3);
        QTRY_COMPARE(f.store.currentPlans().size(), 1);
        QCOMPARE(f.store.plans().size(), 1);
        QCOMPARE(f.store.plans().first().id, u"bob-1"_qs);
        QVERIFY(!f.store.lastError().has_value());
    }

    void loadDuringSubmissionKeepsThePlan_data() {
        QTest::addColumn<int>("submitDelay");
        QTest::addColumn<int>("listDelay");
        QTest::addColumn<QByteArray>("listed");
        const QByteArray none = R"({"ok":true,"data":[]})";
        // Three orderings: the submission answers late with an empty list; it answers late with
        // the list already holding srv-1; or it answers at once while a slow empty list is still
        // pending.
        QTest::newRow("in flight, not stored yet") << 500 << 0 << none;
        QTest::newRow("in flight, listed already")
            << 500 << 0
            << QByteArray(R"({"ok":true,"data":[{"id":"srv-1","lotteryType":"腾讯分分彩","playType":"定位胆",)"
                          R"("startIssue":"20260521-0100","totalPeriods":3,"createdAt":"2026-05-21T01:00:00"}]})");
        QTest::newRow("confirmed while the list was on its way") << 0 << 500 << none;
    }
    void loadDuringSubmissionKeepsThePlan() {
        QFETCH(int, submitDelay);
        QFETCH(int, listDelay);
        QFETCH(QByteArray, listed);
        Fixture f;
        f.server.route("POST /api/plans", Reply{200, "application/json", R"({"ok":true,"id":"srv-1"})", submitDelay, {}});
        f.server.route("GET /api/plans", Reply{200, "application/json", listed, listDelay, {}});
        // The view load starts before the submission, so its answer can arrive either before or
        // after the server id.
        f.store.refresh(kTx, u"定位胆"_qs);
        f.store.submitPlan(makePlan(u"local"_qs, u"20260521-0100"_qs, 3, {1}));
        f.store.onNewDraw(kTx, u"20260521-0100"_qs, u"1,0,0,0,0"_qs);
        QTRY_VERIFY(f.store.loadedKeys().contains(u"腾讯分分彩|定位胆"_qs));
        QVERIFY(std::any_of(f.store.plans().begin(), f.store.plans().end(),
                            [](const PlanRecord& p) { return p.periodResults.size() == 1; }));
        // Once the answer names the server's id: one plan, with what was verified meanwhile.
        QTRY_VERIFY(f.store.plans().size() == 1 && f.store.plans().first().id == u"srv-1"_qs);
        QCOMPARE(f.store.plans().first().periodResults.size(), 1);
        QCOMPARE(f.store.plans().first().currentPeriodIndex, 2);
    }

    void textsUseTheTemplateInUse() {
        TestStores s;
        auto prefs = s.makePreferences();
        {
            // The first provider writes the custom template and its selection into the shared
            // preferences and is then destroyed. The next provider must pick the selection up from
            // those preferences alone.
            TemplateProvider before(prefs.get());
            auto t = std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate());
            t->id = u"mine"_qs;
            t->name = u"我的模板"_qs;
            t->signature = u"老王"_qs;
            t->isDefault = false;
            before.addTemplate(t);
            before.selectTemplate(u"mine"_qs);
        }
        TemplateProvider templates(prefs.get()); // as after a restart
        Fixture f;
        f.store.followTemplates(&templates);
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        f.store.submitPlan(makePlan(u"a"_qs, u"20260521-0100"_qs, 3, {1}));
        // The plan text opens with the selected template's signature, then the short first and
        // last issues.
        QVERIFY(f.store.getAllPlansText().startsWith(u"老王 0100-0102期"_qs));
        QSignalSpy changed(&f.store, &PlanProvider::changed);
        templates.selectTemplate(u"default"_qs);
        // Selecting another template emits exactly one changed signal, and the text switches to
        // the default template's signature.
        QCOMPARE(changed.count(), 1); // the panel rebuilds with the other template
        QVERIFY(f.store.getAllPlansText().startsWith(u"Orvane 0100-0102期"_qs));
    }

    void submitRefusedByServer() {
        Fixture f;
        f.server.route("POST /api/plans", ScriptedHttpServer::json(401, R"({"ok":false})"));
        f.store.submitPlan(makePlan(u"a"_qs, u"20260521-0100"_qs, 3, {1}));
        QTRY_VERIFY(f.store.plans().isEmpty());
        // A 401 answer becomes a fixed login message, and the plan is removed.
        QCOMPARE(f.store.lastError().value_or(QString()), u"未登录或登录已过期"_qs);
    }

    void clearAllRestoresWhenRefused() {
        Fixture f;
        f.server.route("POST /api/plans", ScriptedHttpServer::json(200, R"({"ok":true})"));
        f.server.route("DELETE /api/plans", ScriptedHttpServer::json(403, R"({"ok":false})"));
        PlanRecord older = makePlan(u"old"_qs, u"20260521-0100"_qs, 3, {1});
        // The older plan is submitted second but is 60 seconds older, so the restored list must
        // put it first.
        older.createdAt = QDateTime::currentDateTime().addSecs(-60);
        f.store.submitPlan(makePlan(u"new"_qs, u"20260521-0100"_qs, 3, {1}));
        f.store.submitPlan(older);
        // Both submissions must be confirmed before clearing, so the delete is the last request
        // recorded.
        QTRY_COMPARE(f.requests("POST"), 2);
        f.store.clearAll();
        QVERIFY(f.store.currentPlans().isEmpty()); // removed at once
        QTRY_COMPARE(f.store.plans().size(), 2);   // and back when the server refuses
        QCOMPARE(f.store.plans().first().id, u"old"_qs); // sorted by creation
        QCOMPARE(f.store.lastError().value_or(QString()), u"没有权限"_qs);
        const auto del = f.server.requests().last();
        // The delete names the current view in its query, with lotteryCode and playType
        // percent-encoded as UTF-8.
        QVERIFY(del.target.contains("lotteryCode=%E8%85%BE%E8%AE%AF%E5%88%86%E5%88%86%E5%BD%A9"));
        QVERIFY(del.target.contains("playType=%E5%AE%9A%E4%BD%8D%E8%83%86"));
    }

    void clearAllWithNothingSendsNothing() {
        Fixture f;
        f.store.clearAll();
        // With no plans in the view, clearAll sends no request; the 50 ms wait gives a stray one
        // time to arrive.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
    }

    void loadsEachViewOnceWithLenientColumns() {
        Fixture f;
        // The columns are loosely typed: multipliers arrives as JSON text and isHit as the number
        // 1, and both are read into their proper types.
        const QByteArray list = R"({"ok":true,"data":[{"id":"s1","lotteryType":"腾讯分分彩","playType":"二星直选",)"
                                R"("multipliers":"[1,2]","periodResults":[{"issue":"x","code":"1,2","isHit":1}],)"
                                R"("createdAt":"2026-05-21T10:00:00"}]})";
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, list));
        QSignalSpy changed(&f.store, &PlanProvider::changed);
        f.store.setCurrentPlayType(u"二星直选"_qs);
        QTRY_COMPARE(f.store.currentPlans().size(), 1);
        const PlanRecord p = f.store.currentPlans().first();
        QCOMPARE(p.multipliers, (QList<int>{1, 2}));
        QVERIFY(p.periodResults.first().isHit);
        f.store.setCurrentPlayType(u"定位胆"_qs);
        f.store.setCurrentPlayType(u"二星直选"_qs); // loaded already: no second request
        QTest::qWait(100);
        // Two GETs: one for 二星直选 and one for 定位胆. Coming back to a loaded view sends nothing.
        QCOMPARE(f.requests("GET"), 2);
    }

    void failedLoadIsRetriedAndKeepsPlans() {
        Fixture f;
        // data is an object without plans, so the load fails with a prefixed message, and the view
        // is not marked loaded.
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, R"({"ok":true,"data":{"x":1}})"));
        f.store.setCurrentPlayType(u"三星直选"_qs);
        QTRY_VERIFY(f.store.lastError().has_value());
        QVERIFY(f.store.lastError()->startsWith(u"加载计划失败: "_qs));
        QVERIFY(!f.store.loadedKeys().contains(u"腾讯分分彩|三星直选"_qs));
        // Because the failed view was not marked, switching views loads again. A 500 reply is
        // reported by its status code.
        f.server.route("GET /api/plans", ScriptedHttpServer::json(500, R"({"ok":false})"));
        f.store.setCurrentPlayType(u"定位胆"_qs);
        QTRY_COMPARE(f.store.lastError().value_or(QString()), u"服务器错误（500）"_qs);
    }

    // A plan list above the client's body cap says what it is, not "HTTP 0".
    void oversizedPlanListSaysSo() {
        Fixture f;
        QByteArray body = "{\"ok\":true,\"data\":[";
        const QByteArray plan = "{\"id\":\"p\",\"playType\":\"x\",\"numbers\":\"" + QByteArray(1000, '1') + "\"},";
        // Thousand-digit plans are added until the body passes 17 MiB, to exceed the client's
        // limit on body size.
        while (body.size() < 17 * 1024 * 1024)
            body += plan;
        body.chop(1);
        body += "]}";
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, body));
        f.store.setCurrentPlayType(u"三星直选"_qs);
        // The 20 s timeout allows for sending more than 17 MiB locally.
        QTRY_VERIFY_WITH_TIMEOUT(f.store.lastError().has_value(), 20000);
        QCOMPARE(*f.store.lastError(), u"加载计划失败: 计划数据过大，无法一次加载全部计划"_qs);
    }

    // The list comes a page at a time; the store takes it only when every page is in.
    void planListReadsEveryPage_data() {
        QTest::addColumn<int>("refusedPage");
        QTest::newRow("all pages") << 0;
        QTest::newRow("page 3 refused") << 3;
    }
    void planListReadsEveryPage() {
        QFETCH(int, refusedPage);
        Fixture f;
        // 1100 plans in pages of 500 take three pages: 500, 500 and 100.
        constexpr int kTotal = 1100, kSize = 500;
        QList<int> asked;
        f.server.handle("GET /api/plans", [&](const ScriptedHttpServer::Request& r) {
            const QUrlQuery q(QUrl(QString::fromUtf8(r.target)).query());
            const int page = q.queryItemValue(u"page"_qs).toInt();
            asked << page;
            if (page == refusedPage)
                return ScriptedHttpServer::json(500, R"({"ok":false,"error":"数据库繁忙"})");
            QJsonArray plans;
            // Page p holds ids (p-1)*500 up to min(1100, p*500)-1, each created one second after
            // the previous, so creation order equals id order.
            for (int i = (page - 1) * kSize; i < qMin(kTotal, page * kSize); ++i)
                plans.append(QJsonObject{{u"id"_qs, QString::number(i)}, {u"lotteryType"_qs, kTx},
                                         {u"playType"_qs, u"定位胆"_qs},
                                         {u"createdAt"_qs, QDateTime(QDate(2026, 5, 21), QTime(9, 0)).addSecs(i).toString(Qt::ISODate)}});
            const QJsonObject data{{u"plans"_qs, plans}, {u"total"_qs, kTotal}, {u"page"_qs, page}, {u"pageSize"_qs, kSize}};
            return ScriptedHttpServer::json(200, QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson());
        });
        f.store.ensureCurrentLoaded();
        QTRY_VERIFY(f.store.loadedKeys().size() == 1 || f.store.lastError());
        // Sorting makes the check hold whatever order the pages were requested in.
        std::sort(asked.begin(), asked.end());
        QCOMPARE(asked, (QList<int>{1, 2, 3}));
        if (refusedPage) {
            // A refused page reports the server's own error text, and none of the pages already
            // received are kept.
            QCOMPARE(*f.store.lastError(), u"数据库繁忙"_qs);
            QVERIFY(f.store.plans().isEmpty()); // never a part of the list
            return;
        }
        QCOMPARE(f.store.plans().size(), kTotal);
        for (int i = 0; i < kTotal; ++i)
            QCOMPARE(f.store.plans().at(i).id, QString::number(i));
    }

    void startingViewLoadsWithoutSwitching() {
        Fixture f;
        // The listed plan has no createdAt, yet ensureCurrentLoaded alone must load and show the
        // starting view.
        f.server.route("GET /api/plans", ScriptedHttpServer::json(200, R"({"ok":true,"data":[{"id":"s","lotteryType":"腾讯分分彩","playType":"定位胆"}]})"));
        f.store.ensureCurrentLoaded();
        QTRY_COMPARE(f.store.currentPlans().size(), 1);
    }

    void planTexts() {
        Fixture f;
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        // Two periods from 0958 give the short range 0958-0959 in the text.
        PlanRecord p = makePlan(u"a"_qs, u"20260521-0958"_qs, 2, {1, 2});
        p.totalBets = 3;
        f.store.submitPlan(p);
        // The first draw starts with 3, so the plan wins at period 1, shown as 中(1).
        f.store.onNewDraw(kTx, u"20260521-0958"_qs, u"3,1,4,1,5"_qs);
        const PlanRecord won = f.store.plans().first();
        QCOMPARE(f.store.generatePlanText(won), u"Orvane 0958-0959期 [直选] 定位胆 2期 3注 中(1)(万位) 盈亏:13.80"_qs);
        const QString rule(30, QLatin1Char('='));
        const QString remark = u"\n"_qs + rule + u"\nOrvane人工计划验证软件!\n"_qs + rule + u"\n"_qs;
        QCOMPARE(f.store.getAllPlansText(),
                 u"Orvane 0958-0959期 [直选] 定位胆 2期 3注 中(1)(万位) 盈亏:13.80\n\n"
                 "共 1 个计划  中 1 个  成功率 100.00%\n"
                 "最新开奖号: 20260521-0958 31415\n"_qs +
                     remark);

        // A view whose only plan is lost.
        Fixture g;
        g.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        // A one-period plan missed on its only draw is lost: 挂(1), and its -2.00 equals one bet at
        // unit cost 2 and multiplier 1.
        PlanRecord lost = makePlan(u"l"_qs, u"20260521-0001"_qs, 1, {1});
        g.store.submitPlan(lost);
        g.store.onNewDraw(kTx, u"20260521-0001"_qs, u"9,9,9,9,9"_qs);
        QCOMPARE(g.store.getAllPlansText(),
                 u"Orvane 0001-0001期 [直选] 定位胆 1期 1注 挂(1) 盈亏:-2.00\n\n"
                 "共 1 个计划  中 0 个  成功率 0.00%\n"
                 "最新开奖号: 20260521-0001 99999\n"_qs +
                     remark);
        // An empty store yields an empty text, without the summary or the footer.
        Fixture empty;
        QCOMPARE(empty.store.getAllPlansText(), QString());
    }

    void runningTwoStarDetail() {
        Fixture f;
        f.server.setDefault(Reply{200, "application/json", "{\"ok\":true}", 0, Reply::Mode::Stall});
        // Multipliers 1, 3 and 9 over three periods: missing the first draw moves the plan to
        // period 2, with multiplier 3.
        PlanRecord p = makePlan(u"a"_qs, u"20260521-0001"_qs, 3, {1, 3, 9}, u"二星直选"_qs);
        p.extraCombos = {{0, 1}, {3, 4}};
        p.singleStyleNumbers = {u"12"_qs, u"34"_qs};
        f.store.submitPlan(p);
        f.store.setCurrentPlayType(u"二星直选"_qs);
        f.store.onNewDraw(kTx, u"20260521-0001"_qs, u"0,0,0,0,0"_qs);
        const QString detail = f.store.generateDetailText(f.store.plans().first());
        const QString rule(30, QLatin1Char('='));
        QCOMPARE(detail, u"【位置组合】万位+千位、十位+个位\n\n12 34\n\n"
                         "(共3期/第2期)  倍投方案: 1,3,9  当前倍数: 3 倍\n\n"
                         "共 0 个计划  中 0 个  成功率 0%\n"
                         "最新开奖号: 20260521-0001 00000\n\n"_qs +
                             rule + u"\nOrvane人工计划验证软件!\n"_qs + rule + u"\n"_qs);
        // An issue without a dash is returned unchanged; otherwise only the part after the last
        // dash is kept.
        QCOMPARE(PlanProvider::shortIssue(u"202605210957"_qs), u"202605210957"_qs);
        QCOMPARE(PlanProvider::shortIssue(u"a-b-0957"_qs), u"0957"_qs);
    }
};

QTEST_GUILESS_MAIN(TestPlanProvider)
#include "tst_plan_provider.moc"
