/*
 * Tests the text plan panel beside the plan entry pages and the template settings page that shapes
 * its text, against a scripted server serving two lotteries. A Fixture signs in, routes metadata,
 * latest draws and plan submission, and waits for the catalogue and a known current issue.
 * select() then opens a page and waits until the plan store has loaded that lottery and play type.
 * Plans built by plan() are fed straight to the PlanProvider, often judged at once through
 * finished(), and the panel's labels, text, buttons, clipboard and snackbar are read back. Other
 * slots cover paged loading of many stored plans, a refused reset, logout and layout at three
 * widths.
 */
#include "accounts/auth_provider.h"
#include "app/app_context.h"
#include "app/features.h"
#include "components/snackbar.h"
#include "components/text_line_view.h"
#include "home/home_page.h"
#include "home/side_menu.h"
#include "lottery/issue_calculator.h"
#include "lottery/lottery_provider.h"
#include "looks.h"
#include "main_screen_fixture.h"
#include "platform/clipboard.h"
#include "plans/plan_text_panel.h"
#include "plans/plan_provider.h"
#include "plans/plan_template.h"
#include "plans/template_settings_page.h"
#include "scripted_http_server.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Two lotteries, each with 1440 daily periods; panelLivesAcrossPlayTypesAndFollowsDraws switches
// between them.
const QByteArray kMeta = R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","daily_periods":1440,"sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","daily_periods":1440,"sort_order":2}]})";
// Used both as the menu group and as the item of the template settings page; select() checks for
// it by name.
const QString kTemplates = QStringLiteral("计划模板设置");

// Builds a latest-draw body with one list per lottery code; callers pass the draw objects without
// the surrounding brackets.
QByteArray latest(const QByteArray& tx, const QByteArray& qq) {
    return R"({"ok":true,"data":{"TXFFC":[)" + tx + R"(],"QQFFC":[)" + qq + "]}}";
}

// A 定位胆 plan on 万 = 3 at unit cost 2 and odds 1980.
PlanRecord plan(const QString& id, const QString& playType, int periods, int bets, const QString& lottery = u"腾讯分分彩"_qs) {
    PlanRecord p;
    p.id = id;
    p.lotteryType = lottery;
    p.playType = playType;
    p.startIssue = u"20260521-0958"_qs;
    // The end issue is the start plus periods − 1: 2 periods run from 0958 to 0959, which the
    // template texts below expect.
    p.endIssue = IssueCalculator::addPeriod(p.startIssue, periods - 1, 1440);
    p.totalPeriods = periods;
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = bets;
    // The multipliers are {1, 2, 4} whatever the period count.
    p.multipliers = {1, 2, 4};
    p.selectedNumbers = {{0, {3}}};
    // Any other play type gets the two-position combo {0, 1} and the single number 37, so a draw
    // with 3 and 7 on the first two positions wins it.
    if (playType != u"定位胆"_qs) {
        p.extraCombos = {{0, 1}};
        p.singleStyleNumbers = {u"37"_qs};
    }
    return p;
}

// Signed-in main screen with both lotteries drawn at issue 0957; routes are set before start() so
// the first fetches see them.
struct Fixture : MainScreenFixture {
    Fixture() : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\"}"_qs) {
        server.routeEmptyBackend();
        server.route("GET /api/lottery/meta", ScriptedHttpServer::json(200, kMeta));
        server.route("GET /api/lottery/latest",
                     ScriptedHttpServer::json(200, latest(R"({"issue":"20260521-0957","code":"1,2,3,4,5"})",
                                                          R"({"issue":"20260521-0957","code":"5,4,3,2,1"})")));
        server.route("POST /api/plans", ScriptedHttpServer::json(200, R"({"ok":true})"));
        start();
    }
    // Returns only when the catalogue has loaded and the current issue is no longer the ----
    // placeholder.
    void show(int width, int height = 860) {
        MainScreenFixture::show(width, height);
        QTRY_VERIFY(ctx->api()->catalogue().isLoaded());
        QTRY_VERIFY(ctx->lottery()->currentIssue() != u"----"_qs);
    }
    // The template page sits under its own group; every other item is a play type under 直选号码验证.
    void select(const QString& item) {
        home->onMenuSelected(item == kTemplates ? kTemplates : u"直选号码验证"_qs, item);
        QCoreApplication::processEvents();
        waitForView();
    }
    // The view's first load answers an empty list: wait for it before adding plans.
    void waitForView() {
        // The plan key combines the current lottery and play type, so this wait has to be repeated
        // after either one changes.
        PlanProvider* plans = ctx->plans();
        QTRY_VERIFY(plans->loadedKeys().contains(PlanProvider::planKey(plans->currentLotteryType(), plans->currentPlayType())));
    }
    // Searched anywhere under the home page; null when no panel exists, as after moving to the
    // template page.
    PlanTextPanel* panel() const { return home->findChild<PlanTextPanel*>(); }
    template <typename T = QWidget>
    T* in(QWidget* parent, const QString& name) const {
        T* w = parent->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }
    QLabel* label(const QString& name) const { return in<QLabel>(panel(), name); }
    QAbstractButton* button(QWidget* parent, const QString& name) const { return in<QAbstractButton>(parent, name); }
    // Submitted and judged by the draw of its first issue.
    void finished(const PlanRecord& p, const QString& code) {
        PlanProvider* plans = ctx->plans();
        // Submitting first lets onNewDraw find the plan and judge it against the code drawn for
        // its start issue.
        plans->submitPlan(p);
        plans->onNewDraw(p.lotteryType, p.startIssue, code);
    }
    // Replaces the latest-draw route and has the lottery provider fetch again, so new draws reach
    // the plans by the normal path.
    void serveDraws(const QByteArray& tx, const QByteArray& qq) {
        server.route("GET /api/lottery/latest", ScriptedHttpServer::json(200, latest(tx, qq)));
        ctx->lottery()->fetchLatestData();
    }
};

// Visible relative to its own window, so the check does not depend on the window being on screen;
// null counts as not shown.
bool shown(QWidget* w) { return w && w->isVisibleTo(w->window()); }

void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

// Test slots; the _data methods feed rows to the slot of the same name.
class TestPlanText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    // The rows agree with rate = total ÷ stake. 3 bets × unit cost 2 = 6.00 staked and 13.80 won
    // gives 230%, while 6 bets × 2 = 12.00 all lost gives −100%. A miss on the first of three
    // periods leaves the plan running at 0.00.
    void profitBarAndCopy_data() {
        QTest::addColumn<QString>("code"); // the first draw; empty: no plan at all
        QTest::addColumn<int>("periods");
        QTest::addColumn<int>("bets");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("loss");
        QTest::newRow("no plans") << QString() << 0 << 0 << QString() << QString() << false;
        QTest::newRow("won") << u"3,1,4,1,5"_qs << 2 << 3 << u"13.80 元"_qs << u"230.00%"_qs << false;
        QTest::newRow("lost") << u"9,9,9,9,9"_qs << 1 << 6 << u"-12.00 元"_qs << u"-100.00%"_qs << true;
        QTest::newRow("running only") << u"9,9,9,9,9"_qs << 3 << 1 << u"0.00 元"_qs << u"0.00%"_qs << false;
    }
    void profitBarAndCopy() {
        QFETCH(QString, code);
        QFETCH(int, periods);
        QFETCH(int, bets);
        QFETCH(QString, total);
        QFETCH(QString, rate);
        QFETCH(bool, loss);
        Fixture f;
        f.show(1280);
        f.select(u"定位胆"_qs);
        QVERIFY(f.panel());
        if (!code.isEmpty())
            f.finished(plan(u"a"_qs, u"定位胆"_qs, periods, bets), code);
        // The clipboard is primed so the no-plan case can show that copy left it untouched.
        Clipboard::setText(u"before"_qs);
        f.button(f.panel(), u"planCopy"_qs)->click();
        // With no plan the hint replaces the text, the profit bar is hidden, and copy neither
        // writes the clipboard nor shows a snackbar.
        if (code.isEmpty()) {
            QVERIFY(shown(f.label(u"planTextHint"_qs)));
            QCOMPARE(f.label(u"planTextHint"_qs)->text(), u"提交计划后，这里显示文本计划"_qs);
            QVERIFY(!shown(f.in(f.panel(), u"planProfitBar"_qs)));
            QCOMPARE(Clipboard::text(), u"before"_qs);
            QCOMPARE(Snackbar::current(&f.window), nullptr);
            return;
        }
        QVERIFY(shown(f.in(f.panel(), u"planText"_qs)));
        QVERIFY(shown(f.in(f.panel(), u"planProfitBar"_qs)));
        QCOMPARE(f.label(u"planProfitTotal"_qs)->text(), total);
        QCOMPARE(f.label(u"planProfitRate"_qs)->text(), rate);
        const Theme::Tone tone = loss ? Theme::Tone::Miss : Theme::Tone::Hit; // green 挂, red 中
        QCOMPARE(Theme::tone(f.label(u"planProfitTotal"_qs)), tone);
        QCOMPARE(Theme::tone(f.label(u"planProfitRate"_qs)), tone);
        // The panel text, the clipboard and the store's combined text must all be the same string.
        const QString text = f.ctx->plans()->getAllPlansText();
        QCOMPARE(f.in<TextLineView>(f.panel(), u"planText"_qs)->text(), text);
        QCOMPARE(Clipboard::text(), text);
        QCOMPARE(Snackbar::current(&f.window)->text(), u"已复制到剪贴板"_qs);
    }

    // A player with 10000 stored plans in the starting view: the list comes a page at a time and
    // the panel shows every plan. The time is logged; the benchmarks hold the figure.
    void manyStoredPlansFillThePanelAtStart() {
        // 10000 plans served as 20 pages of 500.
        constexpr int kTotal = 10000, kSize = 500;
        // The server's pages are made before the clock starts: only the client's work is timed.
        QList<QByteArray> pages;
        for (int page = 1; page <= kTotal / kSize; ++page) {
            QJsonArray plans;
            for (int i = (page - 1) * kSize; i < page * kSize; ++i) {
                QJsonObject o = plan(QString::number(i), u"定位胆"_qs, 3, 1).toJson();
                // Each plan is created one second after the previous one.
                o.insert(u"createdAt"_qs, QDateTime(QDate(2026, 5, 21), QTime(9, 0)).addSecs(i).toString(Qt::ISODate));
                plans.append(o);
            }
            const QJsonObject data{{u"plans"_qs, plans}, {u"total"_qs, kTotal}, {u"page"_qs, page}, {u"pageSize"_qs, kSize}};
            pages << QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
        }
        // Signed in already: the start is the way in after a login.
        QElapsedTimer clock;
        // Started before the Fixture exists, so construction, sign-in and the first fetches are
        // all counted.
        clock.start();
        Fixture f;
        // Pages the client asked for; repeat requests collapse, so the size counts distinct pages.
        QSet<int> asked;
        f.server.handle("GET /api/plans", [&](const ScriptedHttpServer::Request& r) {
            const QUrlQuery q(QUrl(QString::fromUtf8(r.target)).query());
            const int page = q.queryItemValue(u"page"_qs).toInt();
            // Other play types and pages out of range get an empty list, so only the 定位胆 view
            // receives plans.
            if (q.queryItemValue(u"playType"_qs) != u"定位胆"_qs || page < 1 || page > pages.size())
                return ScriptedHttpServer::json(200, R"({"ok":true,"data":[]})");
            asked.insert(page);
            return ScriptedHttpServer::json(200, pages[page - 1]);
        });
        // Waits that look after each event rather than every 50 ms, so the time logged is the
        // program's; the timer only bounds a wait with nothing happening.
        const auto waitFor = [](const std::function<bool()>& done) {
            // A sixty-second cap. The 100 ms timer wakes the blocking event wait so the deadline
            // is rechecked even when nothing else happens.
            QDeadlineTimer deadline(60000);
            QTimer wake;
            wake.start(100);
            while (!done() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            return done();
        };
        f.MainScreenFixture::show(1280, 860);
        QVERIFY(waitFor([&] { return f.ctx->api()->catalogue().isLoaded() && f.ctx->lottery()->currentIssue() != u"----"_qs; }));
        // Time from the clock start until the window, catalogue and draws are ready, logged beside
        // the total.
        const qint64 window = clock.elapsed();
        f.home->onMenuSelected(u"直选号码验证"_qs, u"定位胆"_qs);
        auto* text = f.in<TextLineView>(f.panel(), u"planText"_qs);
        // The panel counts as filled once its line count exceeds the number of plans.
        QVERIFY(waitFor([&] { return shown(text) && text->lineCount() > kTotal; }));
        qInfo().noquote() << u"10000 stored plans shown"_qs << clock.elapsed() << u"ms after the start; the window and draws took"_qs
                          << window << u"ms"_qs;
        // Each of the 20 pages was fetched.
        QCOMPARE(asked.size(), kTotal / kSize);
        // The first line is plan 0 of the list: issues 0958-0960, 3 periods, 1 bet, still running.
        QVERIFY(text->text().startsWith(u"Orvane 0958-0960期 [直选] 定位胆 3期 1注 进行中(1)"_qs));
    }

    void resetComesBackWhenTheServerRefuses() {
        Fixture f;
        f.show(1280);
        f.select(u"定位胆"_qs);
        f.finished(plan(u"a"_qs, u"定位胆"_qs, 2, 3), u"3,1,4,1,5"_qs);
        // Deletion is refused with a 403 and a body whose ok is false.
        f.server.route("DELETE /api/plans", ScriptedHttpServer::Reply{403, "application/json", R"({"ok":false})", 300, {}});
        f.button(f.panel(), u"planReset"_qs)->click();
        QVERIFY(shown(f.label(u"planTextHint"_qs))); // emptied at once, no question asked
        QVERIFY(!shown(f.in(f.panel(), u"planProfitBar"_qs)));
        // Once the refusal arrives the plan comes back with the same 13.80 profit it had before
        // the reset.
        QTRY_VERIFY(shown(f.in(f.panel(), u"planText"_qs)));
        QCOMPARE(f.label(u"planProfitTotal"_qs)->text(), u"13.80 元"_qs);
        QVERIFY(!f.button(f.panel(), u"planBroadcast"_qs)->isEnabled());
    }

    void panelLivesAcrossPlayTypesAndFollowsDraws() {
        Fixture f;
        f.show(1280);
        f.select(u"定位胆"_qs);
        // QPointer becomes null if the panel is deleted, so the later comparison also shows it
        // survived the switch.
        QPointer<PlanTextPanel> panel = f.panel();
        PlanProvider* plans = f.ctx->plans();
        plans->submitPlan(plan(u"d"_qs, u"定位胆"_qs, 2, 3));
        plans->submitPlan(plan(u"z"_qs, u"二星直选"_qs, 2, 1));
        auto text = [&] { return f.in<TextLineView>(panel, u"planText"_qs)->text(); };
        // Each view shows only its own play type: the 二星直选 plan is absent here, and 定位胆 is absent
        // after the switch.
        QVERIFY(text().contains(u"定位胆 2期 3注 进行中(1)"_qs));
        f.select(u"二星直选"_qs);
        QCOMPARE(f.panel(), panel.data()); // the same panel, now showing the other view
        QVERIFY(text().contains(u"二星直选 2期 1注 进行中(1)"_qs));
        QVERIFY(!text().contains(u"定位胆"_qs));

        // Both lotteries draw issue 0958; the header shows the other one. Each plan is judged
        // by its own lottery's digits only.
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        // The plan key changed with the lottery, so the view is waited for before the second
        // lottery's plan is submitted.
        f.waitForView();
        plans->submitPlan(plan(u"q"_qs, u"二星直选"_qs, 2, 1, u"QQ分分彩"_qs));
        // Issue 0958: the first lottery draws 3,7,0,0,0 and the second 0,0,0,0,0. Plan z needs 3
        // and 7 on positions 0 and 1 and wins, d needs 3 on 万 and wins, and q misses on the second
        // lottery and moves to its second period.
        f.serveDraws(R"({"issue":"20260521-0958","code":"3,7,0,0,0"})", R"({"issue":"20260521-0958","code":"0,0,0,0,0"})");
        QTRY_VERIFY(text().contains(u"二星直选 2期 1注 进行中(2)"_qs)); // the QQ plan missed
        // Looks a plan up by id and returns a default record when none matches.
        const auto byId = [&](const QString& id) {
            for (const PlanRecord& p : plans->plans())
                if (p.id == id)
                    return p;
            return PlanRecord{};
        };
        QCOMPARE(byId(u"q"_qs).periodResults.first().code, u"0,0,0,0,0"_qs);
        QCOMPARE(byId(u"z"_qs).status, u"win"_qs);
        QCOMPARE(byId(u"z"_qs).winCode, u"3,7,0,0,0"_qs);
        QCOMPARE(byId(u"d"_qs).status, u"win"_qs);

        // "刷新计划" rebuilds the text: the time moves on.
        QLabel* updated = f.label(u"planTextUpdated"_qs);
        const QString before = updated->text();
        QVERIFY(before.startsWith(u"最后更新: "_qs));
        // A wait of over a second lets a rebuilt timestamp differ from the old one, and the
        // unchanged label shows that nothing rebuilt it on its own.
        QTest::qWait(1100);
        QCOMPARE(updated->text(), before); // nothing else rebuilt it meanwhile
        f.button(panel, u"planRefresh"_qs)->click();
        QVERIFY(updated->text() != before);
    }

    void editTemplateLeadsToTheSettingsPage() {
        Fixture f;
        f.show(1280);
        f.select(u"定位胆"_qs);
        f.ctx->plans()->submitPlan(plan(u"a"_qs, u"定位胆"_qs, 2, 3));
        // No template has been chosen, so the built-in one is named.
        QCOMPARE(f.label(u"planTextTemplate"_qs)->text(), u"当前模板: 系统默认"_qs);
        f.button(f.panel(), u"planEditTemplate"_qs)->click();
        QCoreApplication::processEvents();
        auto* page = qobject_cast<TemplateSettingsPage*>(f.home->contentPage());
        QVERIFY(page);
        QCOMPARE(f.home->menu()->selected(), kTemplates);
        // The panel goes away later rather than at once, hence the polled wait for null.
        QTRY_COMPARE(f.panel(), nullptr);

        // A new template with its own signature, put in use: the text follows.
        f.button(page, u"templateAdd"_qs)->click();
        auto* signature = f.in<QLineEdit>(page, u"templateSignature"_qs);
        signature->selectAll();
        QInputMethodEvent typed; // Chinese arrives through the input method
        typed.setCommitString(u"老王"_qs);
        QApplication::sendEvent(signature, &typed);
        f.button(page, u"templateSave"_qs)->click();
        // The editing template is the one just added and saved; its id names its use button.
        const QString id = page->model()->editingTemplate()->id;
        f.button(page, u"templateUse:"_qs + id)->click();
        // Back on the plan page the panel is rebuilt and picks up the template now in use.
        f.select(u"定位胆"_qs);
        QCOMPARE(f.label(u"planTextTemplate"_qs)->text(), u"当前模板: 新模板"_qs);
        // The line starts with the new signature followed by the 2-period range 0958-0959.
        QVERIFY(f.in<TextLineView>(f.panel(), u"planText"_qs)->text().startsWith(u"老王 0958-0959期"_qs));
    }

    void builtInTemplateRow() {
        Fixture f;
        f.show(1280);
        f.select(kTemplates);
        auto* page = qobject_cast<TemplateSettingsPage*>(f.home->contentPage());
        QVERIFY(page);
        // With no row chosen, the editor shows its empty state.
        QVERIFY(shown(f.in(page, u"templateEditEmpty"_qs)));
        QWidget* row = f.in(page, u"templateRow:default"_qs);
        QCOMPARE(f.in<QLabel>(row, u"templateRowSub"_qs)->text(), u"(默认)"_qs);
        // The built-in row carries the in-use mark while no other template has been chosen.
        QVERIFY(f.in(row, u"templateMark"_qs)->property("inUse").toBool());
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(shown(f.in(page, u"templateEditor"_qs)));
        // The built-in template offers no delete button; a note is shown in its place.
        QVERIFY(!shown(f.in(page, u"templateDelete"_qs)));
        QVERIFY(shown(f.in(page, u"templateDefaultNote"_qs)));
        QCOMPARE(f.in<QLabel>(page, u"templateId"_qs)->text(), u"default"_qs);
        QCOMPARE(f.in<QLineEdit>(page, u"templateName"_qs)->text(), u"系统默认"_qs);
    }

    void addTickSaveAndDeleteTheTemplateInUse() {
        Fixture f;
        f.show(1280);
        f.select(kTemplates);
        auto* page = qobject_cast<TemplateSettingsPage*>(f.home->contentPage());
        TemplateProvider* store = f.ctx->templates();
        f.button(page, u"templateAdd"_qs)->click();
        // Two templates now: the built-in one and the added one, which is appended last and opened
        // for editing.
        QCOMPARE(store->templates().size(), 2);
        const TemplatePtr added = store->templates().last();
        QCOMPARE(added->name, u"新模板"_qs);
        QCOMPARE(page->model()->editingTemplate(), added);
        QCOMPARE(f.in<QLineEdit>(page, u"templateName"_qs)->text(), u"新模板"_qs);
        QVERIFY(shown(f.in(page, u"templateDelete"_qs)));
        // Polled until the added row is drawn with the selected background.
        QTRY_COMPARE(fillOf(f.in(page, u"templateRow:"_qs + added->id)), Theme::selectedBackground);

        // Unticking 倍数 takes the multiplier line out of the preview at once.
        auto* preview = f.in<QLabel>(page, u"templatePreview"_qs);
        QVERIFY(preview->text().contains(u"倍投方案"_qs));
        // The preview follows the tick at once, before any save.
        f.in<QCheckBox>(page, u"templateSwitch:倍数"_qs)->click();
        QVERIFY(!added->showMultiplier);
        QVERIFY(!preview->text().contains(u"倍投方案"_qs));
        QVERIFY(preview->text().contains(u"成功率 50%"_qs));

        // Saving an empty signature stores it empty; plan lines then start with the blank.
        auto* signature = f.in<QLineEdit>(page, u"templateSignature"_qs);
        // Select-all then Backspace empties the field through real key events.
        signature->selectAll();
        QTest::keyClick(signature, Qt::Key_Backspace);
        f.button(page, u"templateSave"_qs)->click();
        QCOMPARE(Snackbar::current(&f.window)->text(), u"模板已保存"_qs);
        QCOMPARE(added->signature, QString());
        // The template list is stored as JSON under plan_templates, with the empty signature kept
        // as an empty string.
        QVERIFY(f.ctx->preferences().getString(u"plan_templates"_qs)->contains(u"\"signature\":\"\""_qs));
        f.button(page, u"templateUse:"_qs + added->id)->click();
        QCOMPARE(store->currentTemplateId(), added->id);
        QVERIFY(f.in(page, u"templateRow:"_qs + added->id)->findChild<QWidget*>(u"templateMark"_qs)->property("inUse").toBool());
        // With an empty signature the plan text starts with the space that follows it.
        QVERIFY(f.ctx->plans()->generatePlanText(plan(u"a"_qs, u"定位胆"_qs, 2, 3)).startsWith(u" 0958-0959期"_qs));

        // Deleting the template in use: the built-in one takes over and the editor closes.
        f.button(page, u"templateDelete"_qs)->click();
        // The current id falls back to default, and the deleted row leaves the list.
        QCOMPARE(store->currentTemplateId(), u"default"_qs);
        QCOMPARE(store->templates().size(), 1);
        QVERIFY(shown(f.in(page, u"templateEditEmpty"_qs)));
        QCOMPARE(page->findChild<QWidget*>(u"templateRow:"_qs + added->id), nullptr);
    }

    // After logout the store holds no plans and no loaded keys, and the panel falls back to its
    // hint.
    void logoutDropsThePlans() {
        Fixture f;
        f.show(1280);
        f.select(u"定位胆"_qs);
        f.ctx->plans()->submitPlan(plan(u"a"_qs, u"定位胆"_qs, 2, 3));
        QVERIFY(!f.ctx->plans()->plans().isEmpty());
        f.ctx->auth()->logout();
        QTRY_VERIFY(!f.ctx->auth()->isLoggedIn());
        QVERIFY(f.ctx->plans()->plans().isEmpty());
        QVERIFY(f.ctx->plans()->loadedKeys().isEmpty());
        QVERIFY(shown(f.label(u"planTextHint"_qs)));
    }

    void looks_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1280") << 1280;
    }
    void looks() {
        QFETCH(int, width);
        Fixture f;
        f.show(width);
        f.select(u"定位胆"_qs);
        f.finished(plan(u"a"_qs, u"定位胆"_qs, 2, 3), u"3,1,4,1,5"_qs);
        f.ctx->plans()->submitPlan(plan(u"b"_qs, u"定位胆"_qs, 3, 1));
        // Flushes widgets scheduled for deletion by earlier page switches, so findChild and
        // geometry see only the live panel.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The panel's parent is measured because that is the widget the layout sizes at each
        // width.
        QWidget* host = f.panel()->parentWidget();
        // Below the content on narrower windows: 400 high on phones, sharing the height with
        // the work area on tablets.
        if (width < 600)
            QCOMPARE(host->height(), 400);
        else if (width < 1024)
            QVERIFY2(host->height() >= 200 && host->width() > width / 2, qPrintable(QString::number(host->height())));
        else
            QVERIFY(host->height() > 400);
        // Every action is reachable: inside the panel, not cut off.
        for (const QString& name : {u"planEditTemplate"_qs, u"planReset"_qs, u"planCopy"_qs, u"planRefresh"_qs, u"planBroadcast"_qs}) {
            QWidget* b = f.button(f.panel(), name);
            QVERIFY2(f.panel()->rect().contains(QRect(b->mapTo(f.panel(), QPoint(0, 0)), b->size())), qPrintable(name));
        }
        // The page scrolls: bring the whole panel into the picture.
        for (QWidget* w = host; w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                // Zero margins: scroll just far enough for the host to come into view.
                scroll->ensureWidgetVisible(host, 0, 0);
                break;
            }
        QCoreApplication::processEvents();
        shot(&f.window, u"plantext-panel-%1"_qs.arg(width));

        f.select(kTemplates);
        auto* page = qobject_cast<TemplateSettingsPage*>(f.home->contentPage());
        f.button(page, u"templateAdd"_qs)->click();
        // The same flush after the add, so old template rows are gone before measuring.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing squeezed: the page settles at least as tall as the editor needs.
        QWidget* editor = f.in(page, u"templateEditor"_qs);
        // Polled because the page can take more than one layout pass to grow to the editor's
        // minimum height.
        QTRY_VERIFY(editor->height() >= editor->layout()->minimumSize().height());
        QWidget* save = f.button(page, u"templateSave"_qs);
        // The save button's right edge must lie within the page width.
        QVERIFY(save->mapTo(page, QPoint(save->width(), 0)).x() <= page->width());
        shot(&f.window, u"plantext-templates-%1"_qs.arg(width));
        shot(page, u"plantext-templates-page-%1"_qs.arg(width));
    }
};

QTEST_MAIN(TestPlanText)
#include "tst_plan_text.moc"
