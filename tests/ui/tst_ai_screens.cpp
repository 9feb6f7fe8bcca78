/*
 * Drives the main window's AI screens end to end. A logged-in Fixture runs over a scripted
 * backend; tests select menu items, click named widgets, and check labels, request counts and the
 * JSON of the last POST. AiProvider (ctx->ai()) holds the AI settings and runs generation and the
 * automatic timer independently of the visible page, while AiPanel and AiSettingsPage read and
 * change it. PlannerProvider switches between AI, favourites and lottery-filtered modes. Saved AI
 * settings are seeded as JSON in the fixture's secret store before start(), so each test begins
 * from a known saved state or none.
 */
#include "ai/ai_model_dialog.h"
#include "ai/ai_panel.h"
#include "ai/ai_provider.h"
#include "ai/ai_settings_page.h"
#include "app/features.h"
#include "components/snackbar.h"
#include "lottery/api_service.h"
#include "main_screen_fixture.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "theme/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

// A recognisable key; customModelLifecycle types it into the dialog, then searches every visible
// text to show it is never displayed.
const QByteArray kSecretKey = "sk-secret-9876";

// Wraps data in the backend's success envelope; for example, an empty array becomes
// {"ok":true,"data":[]} in compact form.
QByteArray envelope(const QJsonValue& data) {
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

// A minimal AI planner record; the id appears in its name and is the id the grid must list.
QJsonObject aiPlanner(int id) {
    return {{u"id"_qs, id},          {u"name"_qs, u"AI 计划师%1"_qs.arg(id)}, {u"type"_qs, u"ai"_qs},
            {u"playType"_qs, u"二星直选"_qs}, {u"lotteryCodes"_qs, QJsonArray{u"TXFFC"_qs}}};
}

// Two free models; the default settings pick id 1, which is why the model line and the combo show
// the first model's name.
const QByteArray kModels = R"({"ok":true,"data":[
 {"id":1,"name":"灵犀","provider":"deepseek","modelId":"lx-chat"},
 {"id":2,"name":"星河","provider":"openai","modelId":"xh-4o"}]})";

// A logged-in main screen over a scripted backend with the AI endpoints.
struct Fixture : MainScreenFixture {
    // Routes the lottery, planner and AI endpoints the screens call, then stores aiSettings only
    // when non-empty. An empty argument therefore means no saved AI settings at all, not an empty
    // object.
    explicit Fixture(const QByteArray& aiSettings = "{\"freeModelId\":1}")
        : MainScreenFixture(u"{\"id\":1,\"username\":\"amy\",\"nickname\":\"艾米\"}"_qs) {
        server.route("GET /api/lottery/meta",
                     ScriptedHttpServer::json(200, R"({"ok":true,"data":[
 {"lottery_code":"TXFFC","name":"腾讯分分彩","category":"分分彩","sort_order":1},
 {"lottery_code":"QQFFC","name":"QQ分分彩","category":"分分彩","sort_order":2}]})"));
        server.route("GET /api/planners", ScriptedHttpServer::json(200, envelope(QJsonArray())));
        server.route("GET /api/ai/models", ScriptedHttpServer::json(200, kModels));
        server.route("GET /api/ai/planners", ScriptedHttpServer::json(200, envelope(QJsonArray())));
        server.route("POST /api/ai/generate", ScriptedHttpServer::json(200, envelope(QJsonObject{{u"taskId"_qs, u"t1"_qs}})));
        server.route("GET /api/ai/generate/t1",
                     ScriptedHttpServer::json(200, R"({"ok":true,"data":{"status":"done","result":{"numbers":["37","05","91"]}}})"));
        if (!aiSettings.isEmpty())
            secrets->values.insert(AiSettings::key(), QString::fromUtf8(aiSettings));
        start();
    }
    // Waits until the AI provider reports itself initialized, so no test inspects a screen before
    // that.
    void show(int width, int height = 900) {
        MainScreenFixture::show(width, height);
        QTRY_VERIFY(ctx->ai()->initialized());
    }
    // Selects an entry in the planner platform menu group, then processes events so the content
    // page has switched before the next check.
    void select(const QString& item) {
        home->onMenuSelected(u"人工计划平台"_qs, item);
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* child(const QString& name) const {
        return window.findChild<T*>(name);
    }
    // Returns an empty string for a missing label or one hidden relative to the window, so tests
    // can check that a line is absent with isEmpty.
    QString text(const QString& labelName) const {
        auto* l = child<QLabel>(labelName);
        return l && l->isVisibleTo(&window) ? l->text() : QString();
    }
    // Counts requests by method and path, ignoring the query string, so GET /api/ai/models?x=1
    // counts for /api/ai/models; each match adds the bool as 1.
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.method == method && r.target.split('?').value(0) == path;
        return n;
    }
    // Walks the request log backwards and parses the body of the newest POST; returns an empty
    // object when no POST was sent.
    QJsonObject lastPost() const {
        for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it)
            if (it->method == "POST")
                return QJsonDocument::fromJson(it->body).object();
        return {};
    }
    // Every text the window shows or announces, to look for secrets in.
    QStringList visibleTexts() const {
        QStringList out;
        for (QWidget* w : window.findChildren<QWidget*>()) {
            out << w->toolTip() << w->accessibleName() << w->accessibleDescription();
            if (auto* l = qobject_cast<QLabel*>(w))
                out << l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                out << b->text();
            // Line edits count only in normal echo mode, because a password field does not show
            // its text; a key in a masked field therefore does not fail the search.
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->echoMode() == QLineEdit::Normal)
                out << e->text();
        }
        return out;
    }
};

// The text of the snackbar currently shown for w, or an empty string when there is none.
QString snack(QWidget* w) {
    Snackbar* s = Snackbar::current(w);
    return s ? s->text() : QString();
}

// Saves a grab of w into the directory named by the environment variable, and does nothing when it
// is unset.
void shot(QWidget* w, const QString& name) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_SHOTS"))
        w->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + u"/"_qs + name + u".png"_qs);
}

} // namespace

class TestAiScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Applies the theme and registers the features once, before any test builds a main screen.
    void initTestCase() {
        Theme::apply(*qApp);
        registerFeatures();
    }

    // The state object starts with the main screen: its loads run and its automatic mode ticks
    // although no AI screen was opened.
    void aiStateLivesWithoutItsScreens() {
        // With automatic mode saved, the provider must start its timer and load models and
        // planners while the planner page, not an AI page, is shown. Models may load more than
        // once, but planners exactly once.
        Fixture f("{\"freeModelId\":1,\"triggerMode\":\"auto\"}");
        f.show(1280);
        QVERIFY(f.count("GET", "/api/ai/models") >= 1);
        QCOMPARE(f.count("GET", "/api/ai/planners"), 1);
        QVERIFY(f.ctx->ai()->isAutoTimerActive());
        QCOMPARE(f.home->contentPage()->objectName(), u"plannerPage"_qs);
    }

    void panelGeneratesAndListsTheNewPlanner() {
        Fixture f;
        f.show(1280);
        f.select(u"AI 智能出号"_qs);
        QVERIFY(qobject_cast<AiPanel*>(f.home->contentPage()));
        QVERIFY(f.ctx->planners()->isAiMode());
        QCOMPARE(f.text(u"aiModelLine"_qs), u"模型: 灵犀 · 玩法: 二星直选"_qs);
        QTRY_VERIFY(f.child<QWidget>(u"aiPlannersEmpty"_qs)->isVisible());
        QVERIFY(f.visibleTexts().contains(u"暂无 AI 计划师"_qs));

        // The backend makes the planner as part of the task.
        f.server.route("GET /api/ai/planners", ScriptedHttpServer::json(200, envelope(QJsonArray{aiPlanner(9)})));
        // Both planner endpoints now return planner 9, so the refresh after a successful
        // generation can find it.
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, envelope(QJsonArray{aiPlanner(9)})));
        f.ctx->ai()->setTiming({1000, 300, 40, 30000});
        auto* generate = f.child<QPushButton>(u"aiGenerate"_qs);
        QCOMPARE(generate->text(), u"AI 出号"_qs);
        generate->click();
        // On the click itself the button switches to its busy label with a zero-second counter,
        // and it stays disabled until the task ends.
        QCOMPARE(generate->text(), u"AI 分析中…（0秒）"_qs);
        QVERIFY(!generate->isEnabled());
        QCoreApplication::processEvents();
        shot(f.child<QWidget>(u"aiEmitCard"_qs), u"ai-panel-busy"_qs);
        // The default poll route answers done with three numbers, shown after their count.
        QTRY_COMPARE(f.text(u"aiResultLine"_qs), u"✓ 出号成功: 3 注  37 05 91"_qs);
        QVERIFY(generate->isEnabled());
        QVERIFY(f.text(u"aiErrorLine"_qs).isEmpty());
        const QJsonObject sent = f.lastPost();
        QCOMPARE(sent.value(u"lotteryCode"_qs).toString(), u"TXFFC"_qs);
        // The request carries the lottery code and positions as an array of arrays, here a single
        // pair.
        QCOMPARE(sent.value(u"positions"_qs).toArray(), (QJsonArray{QJsonArray{3, 4}}));

        // The new planner shows in the grid without waiting for the periodic refresh.
        auto* grid = f.home->contentPage()->findChild<PlannerGrid*>();
        QTRY_VERIFY(grid->isVisible());
        QTRY_COMPARE(grid->cards()->planners().size(), 1);
        QCOMPARE(grid->cards()->planners().first().id, 9);

        // A generation failure shows on the card.
        f.server.route("GET /api/ai/generate/t1",
                       ScriptedHttpServer::json(200, R"({"ok":true,"data":{"status":"error","error":"模型繁忙"}})"));
        // The same task id now answers with an error status; the error line shows the message and
        // the result line is cleared.
        generate->click();
        QTRY_COMPARE(f.text(u"aiErrorLine"_qs), u"⚠ 模型繁忙"_qs);
        QVERIFY(f.text(u"aiResultLine"_qs).isEmpty());
    }

    void plannerModesSurviveALotteryChange_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("restored"); // from the stored menu choice instead of a click
        QTest::newRow("AI panel") << u"AI 智能出号"_qs << false;
        QTest::newRow("favourites") << u"我的收藏"_qs << false;
        QTest::newRow("AI panel restored at start") << u"AI 智能出号"_qs << true;
    }
    // Restored rows store the menu choice before show, so the main screen reopens it at start.
    // Either way, changing lottery must keep the planner mode and the same page object.
    void plannerModesSurviveALotteryChange() {
        QFETCH(QString, item);
        QFETCH(bool, restored);
        Fixture f;
        if (restored)
            f.prefs->setString(u"last_menu_item"_qs, item);
        f.show(1280);
        if (!restored)
            f.select(item);
        PlannerProvider* planners = f.ctx->planners();
        auto inMode = [&] { return item == u"我的收藏" ? planners->isMyFavorites() : planners->isAiMode(); };
        QTRY_VERIFY(inMode());
        QTRY_VERIFY(f.ctx->api()->catalogue().isLoaded());
        QWidget* page = f.home->contentPage();
        f.home->changeLotteryType(u"QQ分分彩"_qs);
        // A short wait lets any queued handling of the lottery change run before the mode is
        // checked again.
        QTest::qWait(50);
        QVERIFY(inMode());
        QCOMPARE(f.home->contentPage(), page);
        // Back on the recommendation page the filter follows the new lottery.
        f.select(u"精准计划推荐"_qs);
        // value_or turns an unset filter into an empty string, so QTRY_COMPARE keeps retrying
        // until the new code is set.
        QTRY_COMPARE(planners->lotteryCode().value_or(QString()), u"QQFFC"_qs);
    }

    // The toolbar button opens AI settings, the back button returns to the panel in AI mode, and
    // the panel's own settings button opens settings again.
    void settingsPageNavigation() {
        Fixture f;
        f.show(1280);
        f.child<QToolButton>(u"systemSettings"_qs)->click();
        QCOMPARE(f.home->selectedItem(), u"AI 设置"_qs);
        QVERIFY(qobject_cast<AiSettingsPage*>(f.home->contentPage()));
        f.child<QPushButton>(u"aiBack"_qs)->click();
        QCOMPARE(f.home->selectedItem(), u"AI 智能出号"_qs);
        QVERIFY(qobject_cast<AiPanel*>(f.home->contentPage()));
        QVERIFY(f.ctx->planners()->isAiMode());
        f.child<QToolButton>(u"aiSettingsButton"_qs)->click();
        QVERIFY(qobject_cast<AiSettingsPage*>(f.home->contentPage()));

        // The page loads the models again and fills its fields from the stored values.
        const int loads = f.count("GET", "/api/ai/models");
        QTRY_VERIFY(f.count("GET", "/api/ai/models") > loads);
        QTRY_COMPARE(f.child<QLineEdit>(u"aiChasePeriods"_qs)->text(), u"2"_qs);
        auto* combo = f.child<QComboBox>(u"aiFreeModel"_qs);
        QTRY_COMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), u"灵犀 (lx-chat)"_qs);
        // keyClicks appends to the stored 2, giving 29; numbersPerEmit must then still read 5.
        QTest::keyClicks(f.child<QLineEdit>(u"aiChasePeriods"_qs), u"9"_qs); // "29"
        QCOMPARE(f.ctx->ai()->numbersPerEmit(), 5);
    }

    void intervalChooserOnlyForAutomatic_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("chooser");
        QTest::newRow("manual") << u"manual"_qs << false;
        QTest::newRow("auto") << u"auto"_qs << true;
        QTest::newRow("hybrid") << u"hybrid"_qs << false;
    }
    // Each trigger radio sets the mode. Only manual stops the automatic timer, yet only auto shows
    // the interval row, so hybrid runs the timer without offering the chooser.
    void intervalChooserOnlyForAutomatic() {
        QFETCH(QString, mode);
        QFETCH(bool, chooser);
        Fixture f;
        f.show(1280);
        f.select(u"AI 设置"_qs);
        f.child<QRadioButton>(u"aiTrigger:"_qs + mode)->click();
        QCOMPARE(f.ctx->ai()->triggerMode(), mode);
        QCOMPARE(f.ctx->ai()->isAutoTimerActive(), mode != u"manual");
        QWidget* row = f.child<QWidget>(u"aiIntervalRow"_qs);
        QCOMPARE(row->isVisible(), chooser);
        if (!chooser)
            return;
        // Choosing 10 updates the provider, the note label and the checked state of the interval
        // buttons, where only one stays checked.
        f.child<QPushButton>(u"aiInterval:10"_qs)->click();
        QCOMPARE(f.ctx->ai()->autoInterval(), 10);
        QCOMPARE(f.text(u"aiAutoNote"_qs), u"每 10 期自动出号"_qs);
        QVERIFY(f.child<QPushButton>(u"aiInterval:10"_qs)->isChecked());
        QVERIFY(!f.child<QPushButton>(u"aiInterval:5"_qs)->isChecked());
    }

    // Add a model through the dialog, check it, then delete it; the key never shows.
    void customModelLifecycle() {
        Fixture f;
        // Every connection test is rejected with a 400 and a message, so both the dialog test and
        // the row test must show that message.
        f.server.route("POST /api/ai/test-custom-model",
                       ScriptedHttpServer::json(400, R"({"ok":false,"error":"地址必须是 https"})"));
        f.show(1280);
        f.select(u"AI 设置"_qs);
        QVERIFY(f.visibleTexts().contains(u"还没有自定义模型"_qs));
        f.child<QPushButton>(u"aiAddModel"_qs)->click();
        // A QPointer lets the test see the dialog deleted after saving.
        QPointer<AiModelDialog> dialog = f.window.findChild<AiModelDialog*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"添加自定义模型"_qs);
        auto* key = dialog->findChild<QLineEdit*>(u"aiModelKey"_qs);
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        dialog->findChild<QLineEdit*>(u"aiModelUrl"_qs)->setText(u"http://api.example.com/v1/chat/completions/"_qs);
        key->setText(QString::fromLatin1(kSecretKey));

        // Saving without a model name keeps the dialog open and shows only a snackbar; testing
        // with the same gap shows an inline error and sends no request.
        dialog->findChild<QPushButton*>(u"aiModelSave"_qs)->click(); // model name missing
        QVERIFY(dialog->isVisible());
        QCOMPARE(snack(dialog), u"请填写 API URL、Key 和模型名称"_qs);
        dialog->findChild<QPushButton*>(u"aiModelTest"_qs)->click();
        QCOMPARE(dialog->findChild<QLabel*>(u"aiModelError"_qs)->text(), u"请先填写 API URL、Key 和模型名称"_qs);
        QCOMPARE(f.count("POST", "/api/ai/test-custom-model"), 0);

        dialog->findChild<QLineEdit*>(u"aiModelId"_qs)->setText(u"gpt-4o-mini"_qs);
        auto* test = dialog->findChild<QPushButton*>(u"aiModelTest"_qs);
        // With all fields filled, the test button shows its busy label and is disabled until the
        // 400 answer; then the server's message follows the failure prefix and the label returns.
        test->click();
        QCOMPARE(test->text(), u"测试中..."_qs);
        QVERIFY(!test->isEnabled());
        auto* error = dialog->findChild<QLabel*>(u"aiModelError"_qs);
        QTRY_COMPARE(error->text(), u"测试失败：地址必须是 https"_qs);
        QVERIFY(error->isVisible());
        shot(dialog, u"ai-model-dialog"_qs);
        QCOMPARE(test->text(), u"测试连接"_qs);
        // Saving works even though the test failed: the dialog deletes itself, and the model gets
        // a default name and is selected.
        dialog->findChild<QPushButton*>(u"aiModelSave"_qs)->click();
        QTRY_VERIFY(!dialog); // closed and gone

        AiProvider* ai = f.ctx->ai();
        QCOMPARE(ai->modelType(), u"custom"_qs);
        QCOMPARE(ai->customModel()->name, u"自定义模型"_qs);
        QCOMPARE(snack(f.home), u"自定义模型已添加并选中"_qs);
        const QString id = ai->customModel()->id;
        QTRY_VERIFY(f.child<QRadioButton>(u"aiCustomPick:"_qs + id));
        QVERIFY(f.child<QRadioButton>(u"aiCustomPick:"_qs + id)->isChecked());
        QTRY_COMPARE(f.text(u"aiCustomUrl"_qs), u"api.example.com/v1/chat/completions"_qs);
        QCOMPARE(f.text(u"aiCustomSelected"_qs), u"已选"_qs);
        // The key must not appear in any label, button, tooltip, accessible text or unmasked
        // field.
        QVERIFY(!f.visibleTexts().join(u'\n').contains(QString::fromLatin1(kSecretKey)));
        shot(&f.window, u"ai-settings-custom"_qs);

        // Editing: the key stays masked; the new name replaces the old one in place.
        f.child<QToolButton>(u"aiCustomEdit:"_qs + id)->click();
        auto* edit = f.window.findChild<AiModelDialog*>();
        QVERIFY(edit && !edit->isNew());
        QCOMPARE(edit->windowTitle(), u"编辑自定义模型"_qs);
        QCOMPARE(edit->findChild<QLineEdit*>(u"aiModelKey"_qs)->echoMode(), QLineEdit::Password);
        edit->findChild<QLineEdit*>(u"aiModelName"_qs)->setText(u"我的模型"_qs);
        edit->findChild<QPushButton*>(u"aiModelSave"_qs)->click();
        QCOMPARE(snack(f.home), u"自定义模型已更新"_qs);
        QCOMPARE(ai->customModels().size(), 1);
        QCOMPARE(ai->customModel()->name, u"我的模型"_qs);
        QCOMPARE(ai->customModel()->apiKey, QString::fromLatin1(kSecretKey));

        // Picking another row selects that model.
        const auto other = AiCustomModel::create(u"sk-other"_qs, u"https://b.example/v1"_qs, u"m2"_qs, u"乙"_qs, 1);
        ai->addCustomModel(other);
        QTRY_VERIFY(f.child<QRadioButton>(u"aiCustomPick:"_qs + other.id));
        f.child<QRadioButton>(u"aiCustomPick:"_qs + other.id)->click();
        QCOMPARE(ai->customModel()->id, other.id);
        QTRY_VERIFY(f.child<QRadioButton>(u"aiCustomPick:"_qs + other.id)->isChecked());
        ai->removeCustomModel(other.id);
        QCOMPARE(ai->customModel()->id, id);

        // Testing from the row shows the endpoint's answer.
        f.child<QToolButton>(u"aiCustomTest:"_qs + id)->click();
        QCOMPARE(snack(f.home), u"正在测试「我的模型」..."_qs);
        QTRY_COMPARE(snack(f.home), u"「我的模型」失败：地址必须是 https"_qs);

        // Delete asks for confirmation in a message box; confirming removes the model, and the
        // empty-list text returns.
        f.child<QToolButton>(u"aiCustomDelete:"_qs + id)->click();
        auto* box = f.window.findChild<QMessageBox*>(u"dialogConfirm"_qs);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), u"删除模型"_qs);
        QCOMPARE(box->text(), u"确定删除「我的模型」？"_qs);
        box->findChild<QPushButton*>(u"dialogConfirmYes"_qs)->click();
        QTRY_VERIFY(ai->customModels().isEmpty());
        QCOMPARE(snack(f.home), u"「我的模型」已删除"_qs);
        QTRY_VERIFY(f.visibleTexts().contains(u"还没有自定义模型"_qs));
    }

    // With no saved settings, the panel shows the first model and generation posts its id 1 as
    // freeModelId. Settings then show the same model, so both screens agree on the default.
    void panelWithNothingSavedGeneratesWithTheShownModel() {
        Fixture f("");
        f.show(1280);
        f.select(u"AI 智能出号"_qs);
        QCOMPARE(f.text(u"aiModelLine"_qs), u"模型: 灵犀 · 玩法: 二星直选"_qs);
        f.child<QPushButton>(u"aiGenerate"_qs)->click();
        QTRY_COMPARE(f.text(u"aiResultLine"_qs), u"✓ 出号成功: 3 注  37 05 91"_qs);
        QVERIFY(f.text(u"aiErrorLine"_qs).isEmpty());
        QCOMPARE(f.lastPost()[u"modelConfig"_qs][u"freeModelId"_qs].toInt(), 1);
        f.select(u"AI 设置"_qs);
        QCOMPARE(f.child<QComboBox>(u"aiFreeModel"_qs)->currentText(), u"灵犀 (lx-chat)"_qs);
    }

    void testButtonAndResultCard() {
        // Saved settings are an empty object and models fail with 503, so no free model is chosen
        // and the test is refused without a POST. Refreshing after the route is fixed fills the
        // combo.
        Fixture f("{}");
        f.server.route("GET /api/ai/models", ScriptedHttpServer::json(503, "{\"ok\":false}"));
        f.show(1280);
        f.select(u"AI 设置"_qs);
        auto* test = f.child<QPushButton>(u"aiTestGenerate"_qs);
        test->click();
        QCOMPARE(snack(f.home), u"请先选择一个免费模型"_qs);
        QCOMPARE(f.count("POST", "/api/ai/generate"), 0);
        f.server.route("GET /api/ai/models", ScriptedHttpServer::json(200, kModels));
        f.child<QPushButton>(u"aiRefreshModels"_qs)->click();
        auto* combo = f.child<QComboBox>(u"aiFreeModel"_qs);
        QTRY_COMPARE(combo->count(), 2);
        QCOMPARE(combo->currentIndex(), 0); // nothing was saved: the first model is the choice
        // setCurrentIndex alone does not emit activated, so the test emits it the way a user
        // choice would; the provider then holds model 2.
        combo->setCurrentIndex(1);
        Q_EMIT combo->activated(1);
        QCOMPARE(f.ctx->ai()->freeModelId().value_or(0), 2);
        test->click();
        test->click(); // a double click is one generation
        QTRY_COMPARE(f.text(u"aiResultTitle"_qs), u"AI 出号成功: 3 注"_qs);
        QCOMPARE(f.count("POST", "/api/ai/generate"), 1);
        // The card separates numbers with two spaces, while the clipboard copy uses one.
        QCOMPARE(f.text(u"aiResultNumbers"_qs), u"37  05  91"_qs);
        shot(f.home->contentPage(), u"ai-settings-free"_qs);
        f.child<QPushButton>(u"aiCopyNumbers"_qs)->click();
        QCOMPARE(QApplication::clipboard()->text(), u"37 05 91"_qs);
        QCOMPARE(snack(f.home), u"号码已复制"_qs);
    }

    // Both screens fit the narrow, medium and wide windows: nothing wider than the content
    // area (it never scrolls sideways) and the card's buttons inside the card.
    void screensFitEveryWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1280") << 1280;
    }
    // Saved settings use a custom model with a long URL and automatic mode, and two planners fill
    // the grid, so both pages carry wide content when measured.
    void screensFitEveryWidth() {
        QFETCH(int, width);
        Fixture f("{\"freeModelId\":1,\"triggerMode\":\"auto\",\"modelType\":\"custom\",\"customModels\":[{\"id\":\"a\","
                  "\"apiUrl\":\"https://api.deepseek.example.com/v1/chat/completions/long/path/\",\"apiKey\":\"sk-x\","
                  "\"modelId\":\"deepseek-chat\",\"name\":\"我的 DeepSeek\"}]}");
        f.server.route("GET /api/ai/planners", ScriptedHttpServer::json(200, envelope(QJsonArray{aiPlanner(1), aiPlanner(2)})));
        f.server.route("GET /api/planners", ScriptedHttpServer::json(200, envelope(QJsonArray{aiPlanner(1), aiPlanner(2)})));
        f.show(width);
        f.select(u"AI 智能出号"_qs);
        f.child<QPushButton>(u"aiGenerate"_qs)->click();
        QTRY_VERIFY(!f.text(u"aiResultLine"_qs).isEmpty());
        QTRY_COMPARE(f.home->contentPage()->findChild<PlannerGrid*>()->cards()->planners().size(), 2);
        QTest::qWait(50);
        // The panel is already shown, so only the settings entry is selected. Each page's minimum
        // width must fit its actual width, and every visible button must lie inside the page
        // rectangle.
        for (const QString& item : {u"AI 智能出号"_qs, u"AI 设置"_qs}) {
            if (item == u"AI 设置")
                f.select(item);
            QTest::qWait(100);
            QWidget* page = f.home->contentPage();
            QVERIFY2(page->minimumSizeHint().width() <= page->width(),
                     qPrintable(u"%1: needs %2, has %3"_qs.arg(item).arg(page->minimumSizeHint().width()).arg(page->width())));
            for (QWidget* w : page->findChildren<QWidget*>()) {
                if (!w->isVisible() || !qobject_cast<QAbstractButton*>(w))
                    continue;
                // Maps the button's origin into page coordinates, so nested buttons are checked
                // against the page rather than their parent.
                const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
                QVERIFY2(page->rect().contains(r), qPrintable(w->objectName()));
            }
            const QString name = (item == u"AI 设置" ? u"ai-settings-%1"_qs : u"ai-panel-%1"_qs).arg(width);
            shot(&f.window, name);
            shot(page, name + u"-page"_qs);
        }
    }
};

QTEST_MAIN(TestAiScreens)
#include "tst_ai_screens.moc"
