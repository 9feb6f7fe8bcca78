/*
 * Tests AiProvider together with its AiService network layer and the AiScreens, AiModelForm and
 * AiTestRun helpers against a scripted HTTP server. The Fixture wires a network manager, a server
 * with default routes for models, planners, knowledge, task submission and polling of task t1, an
 * in-memory secret store, preferences from TestStores and a ManualClock; tests change routes
 * before start() to alter what initialisation sees. A generation is a POST that returns a task id
 * followed by GET polls of that task until it reports done or error or the poll limit is reached.
 * Tests read results by counting requests per method and path, parsing the newest POST body, and
 * reading the settings JSON saved under AiSettings::key() in the secret store.
 */
#include "ai/ai_provider.h"
#include "ai/ai_screens.h"
#include "ai/ai_service.h"
#include "scripted_http_server.h"
#include "test_stores.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;

namespace {

// Shorthand for a JSON reply with the given status and body.
Reply json(int status, const QByteArray& body) {
    return ScriptedHttpServer::json(status, body);
}

// Fixed start time of the manual clock; cache ages and emission times are computed back from it.
const QDateTime kNow(QDate(2026, 5, 21), QTime(10, 0, 0));
// Two free models with ids 1 and 2; id 1, the first listed, is the one taken when nothing is
// saved.
const QByteArray kModels = "{\"ok\":true,\"data\":[{\"id\":1,\"name\":\"灵犀\",\"modelId\":\"lx\"},"
                           "{\"id\":2,\"name\":\"星河\",\"modelId\":\"xh\"}]}";
// A poll answer that never finishes, used for the timeout and dispose tests.
const QByteArray kRunning = "{\"ok\":true,\"data\":{\"status\":\"running\"}}";
// A finished poll answer whose two numbers the result texts expect in this order.
const QByteArray kDone =
    "{\"ok\":true,\"data\":{\"status\":\"done\",\"result\":{\"numbers\":[\"37\",\"05\"]}}}";

// Wraps `data` as {"ok":true,"data":...} in compact JSON, the shape the default routes answer
// with.
QByteArray envelope(const QJsonValue& data) {
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"data"_qs, data}}).toJson(QJsonDocument::Compact);
}

// Compact JSON of an object without the envelope, used to splice planner objects into reply
// bodies.
QByteArray text(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Members are built in declaration order: service needs nam, server and secrets, and prefs needs
// stores, so they must stay above those that use them; ai is destroyed first, before the objects
// it points to.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    TestStores stores;
    std::unique_ptr<Preferences> prefs = stores.makePreferences();
    ManualClock clock{kNow};
    AiService service{&nam, QUrl(server.baseUrl()), &secrets};
    // Empty until start() creates the provider.
    std::unique_ptr<AiProvider> ai;

    // Default answers: two free models, no planners, knowledge {"v":1}, a submit that returns task
    // t1, and a poll of t1 that is done at once.
    Fixture() {
        server.route("GET /api/ai/models", json(200, kModels));
        server.route("GET /api/ai/planners", json(200, envelope(QJsonArray())));
        server.route("GET /api/ai/knowledge", json(200, envelope(QJsonObject{{u"v"_qs, 1}})));
        server.route("POST /api/ai/generate", json(200, envelope(QJsonObject{{u"taskId"_qs, u"t1"_qs}})));
        server.route("GET /api/ai/generate/t1", json(200, kDone));
    }

    // A provider started over `stored` settings, with polls back to back and no automatic ticks.
    bool start(const QByteArray& stored = {}) {
        // An empty `stored` writes nothing, so the provider finds no saved settings at all; "{}"
        // is stored and read as an empty settings object.
        if (!stored.isEmpty())
            secrets.values.insert(AiSettings::key(), QString::fromUtf8(stored));
        ai = std::make_unique<AiProvider>(&service, prefs.get(), &secrets, &clock);
        // Replaces the provider's timing; the third value matches the 40 polls the timeout test
        // counts.
        ai->setTiming({1000, 0, 40, 3600000});
        bool done = false;
        ai->init([&] { done = true; });
        // Returns false if init has not called back within 10 s, so QVERIFY(f.start()) fails
        // instead of hanging.
        return QTest::qWaitFor([&] { return done; }, 10000);
    }

    // Runs a generation to its end; `sync` tells whether it ended before triggerAiEmit returned.
    std::optional<AiGenerateResult> generate(bool* sync = nullptr, const QString& play = u"二星直选"_qs) {
        bool finished = false;
        std::optional<AiGenerateResult> out;
        // positionsFor gives the positions of the play; for the default play the submit checks
        // expect [[3,4]].
        ai->triggerAiEmit(u"TXFFC"_qs, play, AiProvider::positionsFor(play),
                          [&](const std::optional<AiGenerateResult>& r) {
                              out = r;
                              finished = true;
                          });
        // Sampled right after triggerAiEmit returns, so it is true only when the callback ran
        // synchronously, as in a refusal for a missing model.
        if (sync)
            *sync = finished;
        // On timeout only a warning is logged and an empty result is returned, so the caller's own
        // check fails.
        if (!QTest::qWaitFor([&] { return finished; }, 10000))
            qWarning("generation did not finish");
        return out;
    }

    // The query string is cut off at '?', so a request counts by method and path alone.
    int count(const QByteArray& method, const QByteArray& path) const {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.method == method && r.target.split('?').value(0) == path ? 1 : 0;
        return n;
    }

    // Walks the requests from newest to oldest and parses the body of the first POST found,
    // whatever its path; an empty object means no POST yet.
    QJsonObject lastSubmit() const {
        for (qsizetype i = server.requests().size() - 1; i >= 0; --i)
            if (server.requests()[i].method == "POST")
                return QJsonDocument::fromJson(server.requests()[i].body).object();
        return {};
    }

    // Reads back the settings JSON the provider saved in the secret store; an empty object when
    // nothing was saved.
    QJsonObject saved() const {
        return QJsonDocument::fromJson(secrets.values.value(AiSettings::key()).toUtf8()).object();
    }
};

} // namespace

class TestAiProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a generation sends as its model, or that it never starts.
    void modelConfiguration_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("config"); // empty: "not configured" at once
        QTest::addColumn<bool>("modelsDown");
        // Id a migrated legacy custom model must get: the prefix followed by the clock's
        // milliseconds since epoch times 1000.
        const QByteArray legacyId = "cm_legacy_" + QByteArray::number(kNow.toMSecsSinceEpoch() * 1000);
        // A saved free id no longer in the list is replaced by the first listed model, id 1.
        QTest::newRow("free model no longer offered")
            << QByteArray("{\"freeModelId\":99}") << QByteArray("{\"freeModelId\":1}") << false;
        QTest::newRow("free model chosen")
            << QByteArray("{\"freeModelId\":2}") << QByteArray("{\"freeModelId\":2}") << false;
        QTest::newRow("nothing saved: the first listed model")
            << QByteArray("{}") << QByteArray("{\"freeModelId\":1}") << false;
        // With nothing saved and the model list down there is no model to pick, so the generation
        // is refused at once.
        QTest::newRow("nothing saved, no model listed") << QByteArray("{}") << QByteArray() << true;
        // The single legacy customModel is migrated into a model with the derived id, createdAt 0
        // and the default name, and is sent as the model config.
        QTest::newRow("legacy custom model")
            << QByteArray(
                   "{\"modelType\":\"custom\",\"customModel\":{\"apiUrl\":\"https://a\",\"apiKey\":\"sk-1\","
                   "\"modelId\":\"m\"}}")
            << "{\"customModel\":{\"apiKey\":\"sk-1\",\"apiUrl\":\"https://a\",\"createdAt\":0,\"id\":\"" +
                   legacyId + "\",\"modelId\":\"m\",\"name\":\"自定义模型\"}}"
            << false;
        // A custom model with an empty key counts as not configured, and the saved free id is not
        // used in its place.
        QTest::newRow("custom model with empty key")
            << QByteArray(
                   "{\"modelType\":\"custom\",\"customModels\":[{\"id\":\"a\",\"apiUrl\":\"https://a\","
                   "\"apiKey\":\"\",\"modelId\":\"m\"}],\"freeModelId\":1}")
            << QByteArray() << false;
        // A custom model without a model id counts as not configured.
        QTest::newRow("custom model without model name")
            << QByteArray("{\"modelType\":\"custom\",\"customModels\":[{\"id\":\"a\",\"apiKey\":\"sk\"}]}")
            << QByteArray() << false;
        // A selected id matching no model counts as not configured; the provider does not fall
        // back to model "a".
        QTest::newRow("selected custom model gone")
            << QByteArray(
                   "{\"modelType\":\"custom\",\"customModels\":[{\"id\":\"a\",\"apiKey\":\"sk\",\"modelId\":"
                   "\"m\"}],\"selectedCustomModelId\":\"b\"}")
            << QByteArray() << false;
        // The model type is not custom here, so the saved free id 2 is sent as saved even though
        // the model list could not be loaded to confirm it.
        QTest::newRow("free model list not loaded")
            << QByteArray("{\"freeModelId\":2,\"customModels\":[{\"id\":\"a\",\"apiKey\":\"sk\",\"modelId\":"
                          "\"m\"}]}")
            << QByteArray("{\"freeModelId\":2}") << true;
    }
    void modelConfiguration() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, config);
        QFETCH(bool, modelsDown);
        Fixture f;
        // The route is changed before start so that the model load during init already gets the
        // 503.
        if (modelsDown)
            f.server.route("GET /api/ai/models", json(503, "{\"ok\":false}"));
        QVERIFY(f.start(stored));
        bool sync = false;
        const auto result = f.generate(&sync);
        // The not-configured path: the callback runs synchronously with no result, AI is disabled,
        // the fixed message is the last error, nothing is generating and no submit was sent.
        if (config.isEmpty()) {
            QVERIFY(sync);
            QVERIFY(!result);
            QVERIFY(!f.ai->isAiEnabled());
            QCOMPARE(f.ai->lastError().value_or(QString()), AiProvider::notConfiguredMessage());
            QVERIFY(!f.ai->isGenerating());
            QCOMPARE(f.count("POST", "/api/ai/generate"), 0);
            return;
        }
        QVERIFY(result);
        const QJsonObject sent = f.lastSubmit();
        QCOMPARE(sent.value(u"modelConfig"_qs).toObject(), QJsonDocument::fromJson(config).object());
        QCOMPARE(sent.value(u"modelType"_qs).toString(), f.ai->modelType());
        // The card and the settings name the model the generation used.
        if (const auto free = f.ai->selectedFreeModel(); free && f.ai->modelType() == u"free"_qs) {
            // The free model named on screen must be the one whose id was submitted.
            QCOMPARE(free->id, sent.value(u"modelConfig"_qs)[u"freeModelId"_qs].toInteger());
            QVERIFY(AiScreens::modelLine(*f.ai).startsWith(u"模型: "_qs + free->name + u" · "_qs));
            // value() yields a default model for an index out of range, so a wrong index fails the
            // id compare.
            QCOMPARE(f.ai->freeModels().value(AiScreens::chosenFreeModelIndex(*f.ai)).id, free->id);
        }
        QCOMPARE(sent.value(u"lotteryCode"_qs).toString(), u"TXFFC"_qs);
        // [[3,4]] comes from positionsFor; 2 periods and 5 bets are the defaults with nothing
        // saved, the same values numericFields expects when its input is ignored.
        QCOMPARE(sent.value(u"positions"_qs).toArray(), (QJsonArray{QJsonArray{3, 4}}));
        QCOMPARE(sent.value(u"totalPeriods"_qs).toInt(), 2);
        QCOMPARE(sent.value(u"betCount"_qs).toInt(), 5);
    }

    // Expected ranges: bet count 1 to 100, numbers per emit 1 to 5, auto interval 1 to 10.
    void setterClamps_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("bets 0") << u"betCount"_qs << 0 << 1;
        QTest::newRow("bets 500") << u"betCount"_qs << 500 << 100;
        QTest::newRow("bets 37") << u"betCount"_qs << 37 << 37;
        QTest::newRow("periods 9") << u"numbersPerEmit"_qs << 9 << 5;
        QTest::newRow("periods -3") << u"numbersPerEmit"_qs << -3 << 1;
        QTest::newRow("interval 0") << u"autoInterval"_qs << 0 << 1;
        QTest::newRow("interval 11") << u"autoInterval"_qs << 11 << 10;
    }
    // The member column doubles as the key the value is saved under; each setter must emit changed
    // exactly once and save the clamped value.
    void setterClamps() {
        QFETCH(QString, member);
        QFETCH(int, input);
        QFETCH(int, expected);
        Fixture f;
        QVERIFY(f.start());
        QSignalSpy changed(f.ai.get(), &AiProvider::changed);
        int value = 0;
        if (member == u"betCount") {
            f.ai->setBetCount(input);
            value = f.ai->betCount();
        } else if (member == u"numbersPerEmit") {
            f.ai->setNumbersPerEmit(input);
            value = f.ai->numbersPerEmit();
        } else {
            f.ai->setAutoInterval(input);
            value = f.ai->autoInterval();
        }
        QCOMPARE(value, expected);
        QCOMPARE(changed.count(), 1);
        // Saving is asynchronous, so the stored JSON is read only after isSaving clears.
        QTRY_VERIFY(!f.ai->isSaving());
        QCOMPARE(f.saved().value(member).toInt(), expected);
    }

    void customModelOperations() {
        Fixture f;
        QVERIFY(f.start());
        const AiCustomModel a = AiCustomModel::create(u"sk-a"_qs, u"https://a"_qs, u"ma"_qs, u"A"_qs, 1);
        const AiCustomModel b = AiCustomModel::create(u"sk-b"_qs, u"https://b"_qs, u"mb"_qs, u"B"_qs, 2);
        auto ids = [&] {
            QStringList out;
            for (const AiCustomModel& m : f.ai->customModels())
                out << m.id;
            return out;
        };

        f.ai->addCustomModel(a); // the first model added is selected
        f.ai->addCustomModel(b);
        QCOMPARE(ids(), (QStringList{a.id, b.id}));
        QCOMPARE(f.ai->selectedCustomModelId(), std::optional<QString>(a.id));

        // updateCustomModel matches by id; copyWith keeps b's id, so b is replaced in place with
        // the new key.
        f.ai->updateCustomModel(b.copyWith(u"sk-b2"_qs, u"https://b"_qs, u"mb"_qs, u"B2"_qs));
        QCOMPARE(ids(), (QStringList{a.id, b.id})); // in place
        QCOMPARE(f.ai->customModels()[1].apiKey, u"sk-b2"_qs);

        const AiCustomModel c = AiCustomModel::create(u"sk-c"_qs, u"https://c"_qs, u"mc"_qs, u"C"_qs, 3);
        f.ai->updateCustomModel(c); // unknown: added
        QCOMPARE(ids(), (QStringList{a.id, b.id, c.id}));

        QSignalSpy changed(f.ai.get(), &AiProvider::changed);
        // An unknown id changes nothing and emits no changed signal.
        f.ai->selectCustomModel(u"nope"_qs);
        QCOMPARE(changed.count(), 0);
        f.ai->selectCustomModel(c.id);
        QCOMPARE(f.ai->customModel()->name, u"C"_qs);

        f.ai->removeCustomModel(c.id); // the selected one: the first remaining takes over
        QCOMPARE(f.ai->selectedCustomModelId(), std::optional<QString>(a.id));
        // Removing a model that is not selected leaves the selection as it is.
        f.ai->removeCustomModel(b.id);
        QCOMPARE(f.ai->selectedCustomModelId(), std::optional<QString>(a.id));
        // Removing the last model leaves no selection and no current model.
        f.ai->removeCustomModel(a.id);
        QVERIFY(!f.ai->selectedCustomModelId());
        QVERIFY(!f.ai->customModel());

        QTRY_VERIFY(!f.ai->isSaving());
        QCOMPARE(f.saved().value(u"customModels"_qs).toArray(), QJsonArray());
        // isNull is false for a missing key, so the saved settings must hold an explicit null for
        // the selection.
        QVERIFY(f.saved().value(u"selectedCustomModelId"_qs).isNull());
    }

    // The API key is kept in the credential store only: not in the preferences file, not in any log line.
    void apiKeysStayInTheCredentialStore() {
        // Static because the handler must be a lambda without captures to convert to a plain
        // function pointer.
        static QStringList logged;
        logged.clear();
        // Installed before the fixture exists and restored after its block ends, so log lines from
        // setup, the generation and destruction are all captured.
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        const QString key = u"sk-very-secret-4711"_qs;
        {
            Fixture f;
            QVERIFY(f.start());
            f.ai->setModelType(u"custom"_qs);
            f.ai->addCustomModel(AiCustomModel::create(key, u"https://a"_qs, u"m"_qs, u"A"_qs, 1));
            f.ai->setBetCount(7);
            QVERIFY(f.generate());
            QTRY_VERIFY(!f.ai->isSaving());
            // Flushes the preferences to disk before the file is read.
            f.prefs->sync();
            QFile ini(f.stores.prefsPath());
            QVERIFY(ini.open(QIODevice::ReadOnly)); // the knowledge cache is there
            QVERIFY(!ini.readAll().contains(key.toUtf8()));
            // The key must be present in the settings held by the secret store.
            QVERIFY(f.secrets.values.value(AiSettings::key()).contains(key));
        }
        qInstallMessageHandler(previous);
        for (const QString& line : std::as_const(logged))
            QVERIFY2(!line.contains(key), qPrintable(line));
    }

    void successRefreshesThePlanners() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1}"));
        // A rejected submit must surface the server's own error text as the last error.
        f.server.route("POST /api/ai/generate", json(400, "{\"ok\":false,\"error\":\"未知的彩种代码\"}"));
        QVERIFY(!f.generate());
        QCOMPARE(f.ai->lastError(), std::optional<QString>(u"未知的彩种代码"_qs));

        f.server.route("POST /api/ai/generate", json(200, envelope(QJsonObject{{u"taskId"_qs, u"t1"_qs}})));
        f.server.route("GET /api/ai/planners",
                       json(200, envelope(QJsonArray{QJsonObject{{u"id"_qs, 9}, {u"type"_qs, u"ai"_qs}}})));
        const int plannerCalls = f.count("GET", "/api/ai/planners");
        bool finished = false;
        // No waiting here: the generation must be running and the previous error cleared as soon
        // as triggerAiEmit returns.
        f.ai->triggerAiEmit(u"TXFFC"_qs, u"二星直选"_qs, {{3, 4}}, [&](const auto&) { finished = true; });
        QVERIFY(f.ai->isGenerating());
        QVERIFY(!f.ai->lastError());
        // Never two at once: a second request while one runs is turned away untouched.
        bool secondAnswered = false;
        // Starts non-empty so that the check below proves the callback replaced it with an empty
        // result.
        std::optional<AiGenerateResult> second{AiGenerateResult{}};
        f.ai->triggerAiEmit(u"TXFFC"_qs, u"定位胆"_qs, {{4}}, [&](const auto& r) {
            second = r;
            secondAnswered = true;
        });
        QVERIFY(secondAnswered && !second);
        QVERIFY(f.ai->isGenerating());

        QTRY_VERIFY(finished);
        QCOMPARE(f.ai->lastResult()->numbers, (QStringList{u"37"_qs, u"05"_qs}));
        QVERIFY(!f.ai->lastError());
        // Two submits: the rejected one and this one; the refused second trigger sent none.
        QCOMPARE(f.count("POST", "/api/ai/generate"), 2);
        QTRY_COMPARE(f.ai->aiPlanners().size(), 1);
        // Exactly one more planner fetch follows the successful generation.
        QCOMPARE(f.count("GET", "/api/ai/planners"), plannerCalls + 1);
    }

    void pollErrorWithoutDetails() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1}"));
        // The poll reports an error with an empty error text.
        f.server.route("GET /api/ai/generate/t1",
                       json(200, "{\"ok\":true,\"data\":{\"status\":\"error\",\"error\":\"\"}}"));
        QVERIFY(!f.generate());
        // An empty server error is replaced by a fixed fallback message, and no result is kept.
        QCOMPARE(f.ai->lastError(),
                 std::optional<QString>(u"AI 出号失败（后端未返回错误详情，请查日志）"_qs));
        QVERIFY(!f.ai->lastResult());
        QVERIFY(!f.ai->isGenerating());
    }

    // The poll keeps answering running, so the generation ends after 40 polls with a timeout
    // message; the elapsed ticker must have ticked, reset to 0 and stopped with the generation.
    void timesOutAfterTheFortiethPoll() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1}"));
        f.ai->setTiming({1, 0, 40, 3600000}); // a fast ticker to watch it stop
        f.server.route("GET /api/ai/generate/t1", json(200, kRunning));
        QSignalSpy ticks(f.ai.get(), &AiProvider::pollElapsedChanged);
        QVERIFY(!f.generate());
        // Exactly 40 polls, the limit given as the third timing value.
        QCOMPARE(f.count("GET", "/api/ai/generate/t1"), 40);
        QCOMPARE(f.ai->lastError(), std::optional<QString>(u"LLM 响应超时（120秒），请重试"_qs));
        QVERIFY(!f.ai->isGenerating());
        QVERIFY(ticks.count() > 0);
        QCOMPARE(f.ai->pollElapsedSeconds(), 0);
        const auto seen = ticks.count();
        QTest::qWait(30);
        // No further ticks after the generation ended.
        QCOMPARE(ticks.count(), seen); // the ticker lives only as long as the generation
    }

    // Auto mode is saved so the auto timer is running; dispose must stop it and the polling of a
    // generation in progress.
    void disposeStopsAGenerationAndTheTimers() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1,\"triggerMode\":\"auto\"}"));
        f.server.route("GET /api/ai/generate/t1", json(200, kRunning));
        // Started without a callback and never finishes because every poll answers running.
        f.ai->triggerAiEmit(u"TXFFC"_qs, u"二星直选"_qs, {{3, 4}});
        QTRY_VERIFY(f.count("GET", "/api/ai/generate/t1") >= 1);
        f.ai->dispose();
        QVERIFY(!f.ai->isAutoTimerActive());
        const int polls = f.count("GET", "/api/ai/generate/t1");
        QTest::qWait(50);
        QVERIFY(f.count("GET", "/api/ai/generate/t1") <= polls + 1); // at most the one in flight
    }

    // A cache 24 h 59 min old is kept and one 25 h old is refetched, so the age limit lies above
    // the first and at most the second; a stored time after the clock counts as stale.
    void knowledgeCache_data() {
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("ageMinutes");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("24 h 59 min") << true << 24 * 60 + 59 << false;
        QTest::newRow("25 h") << true << 25 * 60 << true;
        QTest::newRow("nothing cached") << false << 0 << true;
        QTest::newRow("stored ahead of the clock") << true << -60 << true;
    }
    // The cache is kept in preferences as JSON text under knowledgeKey and an ISO time under
    // knowledgeTimeKey.
    void knowledgeCache() {
        QFETCH(bool, cached);
        QFETCH(int, ageMinutes);
        QFETCH(bool, fetched);
        Fixture f;
        if (cached) {
            f.prefs->setString(AiProvider::knowledgeKey(), u"{\"cached\":true}"_qs);
            f.prefs->setString(AiProvider::knowledgeTimeKey(),
                               kNow.addSecs(-60 * ageMinutes).toString(Qt::ISODate));
        }
        QVERIFY(f.start());
        QCOMPARE(f.count("GET", "/api/ai/knowledge"), fetched ? 1 : 0);
        // The cached text holds "cached", the fetched reply holds "v", so this tells which one the
        // provider kept.
        QCOMPARE(f.ai->knowledge().contains(u"v"_qs), fetched);
        // After a fetch the new JSON is cached and its time is the manual clock's, not wall time.
        if (fetched) {
            QCOMPARE(f.prefs->getString(AiProvider::knowledgeKey()).value_or(QString()), u"{\"v\":1}"_qs);
            const QDateTime stored = QDateTime::fromString(
                f.prefs->getString(AiProvider::knowledgeTimeKey()).value_or(QString()), Qt::ISODate);
            QCOMPARE(stored, kNow);
        }
    }

    // A three-day-old cache is stale, but when the refetch fails the provider keeps it, sets the
    // error and still completes init.
    void failedKnowledgeFetchKeepsTheStaleCache() {
        Fixture f;
        f.server.route("GET /api/ai/knowledge", json(503, "{\"ok\":false}"));
        f.prefs->setString(AiProvider::knowledgeKey(), u"{\"cached\":true}"_qs);
        f.prefs->setString(AiProvider::knowledgeTimeKey(), kNow.addDays(-3).toString(Qt::ISODate));
        QVERIFY(f.start());
        QVERIFY(f.ai->knowledge().value(u"cached"_qs).toBool());
        QCOMPARE(f.ai->lastError(), std::optional<QString>(u"获取知识库失败"_qs));
    }

    // Each row gives one planner and what a single auto check must submit, if anything.
    void automaticMode_data() {
        QTest::addColumn<QByteArray>("planner");
        QTest::addColumn<QString>("lotteryCode"); // empty: skipped
        QTest::addColumn<QByteArray>("positions");
        // Base planner of id 5 for the default play on CQSSC; keys in `extra` replace the base
        // ones, as insert overwrites.
        auto planner = [](QJsonObject extra) {
            QJsonObject o{{u"id"_qs, 5},
                          {u"type"_qs, u"ai"_qs},
                          {u"playType"_qs, u"二星直选"_qs},
                          {u"lotteryCodes"_qs, QJsonArray{u"CQSSC"_qs}}};
            for (auto it = extra.begin(); it != extra.end(); ++it)
                o.insert(it.key(), it.value());
            return text(o);
        };
        // ISO time the given number of minutes before kNow.
        auto ago = [](int minutes) { return kNow.addSecs(-60 * minutes).toString(Qt::ISODate); };
        const QJsonObject won{
            {u"id"_qs, 1}, {u"status"_qs, u"win"_qs}, {u"positions"_qs, QJsonArray{QJsonArray{1, 2}}}};
        // With the saved interval of 5, an emission 9 minutes ago is too recent and one 10 minutes
        // ago is due.
        QTest::newRow("emitted 9 min ago")
            << planner({{u"lastEmitAt"_qs, ago(9)}}) << QString() << QByteArray();
        QTest::newRow("emitted 10 min ago")
            << planner({{u"lastEmitAt"_qs, ago(10)}}) << u"CQSSC"_qs << QByteArray("[[3,4]]");
        // A latest emission still in progress means the planner is skipped.
        QTest::newRow("numbers still followed")
            << planner({{u"latestEmission"_qs, QJsonObject{{u"id"_qs, 1}, {u"status"_qs, u"inProgress"_qs}}}})
            << QString() << QByteArray();
        // A play type other than the default is not enabled and is skipped.
        QTest::newRow("play type not enabled")
            << planner({{u"playType"_qs, u"五星直选"_qs}}) << QString() << QByteArray();
        // With no lottery codes, the submit uses TXFFC.
        QTest::newRow("no codes, never emitted")
            << planner({{u"lotteryCodes"_qs, QJsonArray()}}) << u"TXFFC"_qs << QByteArray("[[3,4]]");
        // The positions of the last emission, [[1,2]], are reused instead of the play's default.
        QTest::newRow("positions of the last emission")
            << planner({{u"latestEmission"_qs, won}, {u"lastEmitAt"_qs, ago(60)}}) << u"CQSSC"_qs
            << QByteArray("[[1,2]]");
    }
    void automaticMode() {
        QFETCH(QByteArray, planner);
        QFETCH(QString, lotteryCode);
        QFETCH(QByteArray, positions);
        Fixture f;
        f.server.route("GET /api/ai/planners", json(200, "{\"ok\":true,\"data\":[" + planner + "]}"));
        QVERIFY(f.start("{\"freeModelId\":1,\"triggerMode\":\"auto\",\"autoInterval\":5}"));
        QCOMPARE(f.ai->aiPlanners().size(), 1);
        // autoTick is called directly because start's timing leaves no automatic ticks.
        f.ai->autoTick();
        QTRY_VERIFY(!f.ai->isAutoChecking());
        QCOMPARE(f.count("POST", "/api/ai/generate"), lotteryCode.isEmpty() ? 0 : 1);
        if (lotteryCode.isEmpty())
            return;
        const QJsonObject sent = f.lastSubmit();
        QCOMPARE(sent.value(u"lotteryCode"_qs).toString(), lotteryCode);
        QCOMPARE(sent.value(u"playType"_qs).toString(), u"二星直选"_qs);
        QCOMPARE(sent.value(u"positions"_qs).toArray(), QJsonDocument::fromJson(positions).array());
    }

    void automaticCheckRunsOneGenerationAtATime() {
        Fixture f;
        const QByteArray a =
            "{\"id\":1,\"type\":\"ai\",\"playType\":\"二星直选\",\"lotteryCodes\":[\"TXFFC\"]}";
        const QByteArray b =
            "{\"id\":2,\"type\":\"ai\",\"playType\":\"定位胆\",\"lotteryCodes\":[\"CQSSC\"]}";
        f.server.route("GET /api/ai/planners", json(200, "{\"ok\":true,\"data\":[" + a + "," + b + "]}"));
        QVERIFY(f.start("{\"freeModelId\":1,\"triggerMode\":\"hybrid\"}"));
        QVERIFY(f.ai->isAutoTimerActive());
        // Replaces the timing with a second value of 20 instead of 0 for the rest of this test.
        f.ai->setTiming({1000, 20, 40, 3600000});

        f.ai->autoTick();
        f.ai->autoTick(); // a check is running: no second one
        // One check submits for both planners.
        QTRY_COMPARE(f.count("POST", "/api/ai/generate"), 2);
        QTRY_VERIFY(!f.ai->isGenerating());
        // The wait shows no third submit follows.
        QTest::qWait(50);
        QCOMPARE(f.count("POST", "/api/ai/generate"), 2);

        // Each submit follows the previous generation's result.
        QList<QByteArray> order;
        for (const auto& r : f.server.requests())
            if (r.target.startsWith("/api/ai/generate"))
                order << r.method;
        // The submit and poll pairs never interleave: each POST waits for its GET.
        QCOMPARE(order, (QList<QByteArray>{"POST", "GET", "POST", "GET"}));
        // The last submit is planner b's code, so planners are handled in list order.
        QCOMPARE(f.lastSubmit().value(u"lotteryCode"_qs).toString(), u"CQSSC"_qs);

        // The automatic timer exists only in the automatic modes.
        f.ai->setTriggerMode(u"manual"_qs);
        QVERIFY(!f.ai->isAutoTimerActive());
        // In manual mode a tick starts no generation.
        f.ai->autoTick();
        QVERIFY(!f.ai->isGenerating());
        f.ai->setTriggerMode(u"auto"_qs);
        QVERIFY(f.ai->isAutoTimerActive());
    }

    // The server verifies an emission a few draws after it was made; every check must see
    // that, or the planner stays "inProgress" on the client and is skipped forever.
    void automaticModeKeepsGenerating() {
        Fixture f;
        // Re-routes the planner list; an empty status leaves the planner never emitted, otherwise
        // it gets a latest emission with that status and lastEmitAt measured from the manual
        // clock, which moves between rounds.
        auto planner = [&](const QString& status, int minutesAgo) {
            QJsonObject p{{u"id"_qs, 7}, {u"type"_qs, u"ai"_qs}, {u"playType"_qs, u"二星直选"_qs},
                          {u"lotteryCodes"_qs, QJsonArray{u"CQSSC"_qs}}};
            if (!status.isEmpty()) {
                p.insert(u"latestEmission"_qs, QJsonObject{{u"id"_qs, 1}, {u"status"_qs, status},
                                                           {u"positions"_qs, QJsonArray{QJsonArray{3, 4}}}});
                p.insert(u"lastEmitAt"_qs, f.clock.now().addSecs(-60 * minutesAgo).toString(Qt::ISODate));
            }
            f.server.route("GET /api/ai/planners", json(200, envelope(QJsonArray{p})));
        };
        planner(QString(), 0);
        QVERIFY(f.start("{\"freeModelId\":1,\"triggerMode\":\"auto\",\"autoInterval\":1}"));
        // Each tick waits for both the check and any generation it started to end.
        auto tick = [&] {
            f.ai->autoTick();
            QTRY_VERIFY(!f.ai->isAutoChecking());
            QTRY_VERIFY(!f.ai->isGenerating());
        };
        tick();
        QCOMPARE(f.count("POST", "/api/ai/generate"), 1);
        // In each round an emission still in progress yields no submit, then the same emission
        // marked won two minutes ago yields a new one.
        for (int round = 2; round <= 3; ++round) {
            planner(u"inProgress"_qs, 0); // the numbers are being followed
            // The clock moves a minute between checks, matching the saved interval of 1.
            f.clock.advanceMs(60 * 1000);
            tick();
            QCOMPARE(f.count("POST", "/api/ai/generate"), round - 1);
            planner(u"win"_qs, 2); // verified a draw later
            f.clock.advanceMs(60 * 1000);
            tick();
            QCOMPARE(f.count("POST", "/api/ai/generate"), round);
            QCOMPARE(f.lastSubmit().value(u"lotteryCode"_qs).toString(), u"CQSSC"_qs);
        }
    }

    void failedModelLoadErrorClearsOnNextLoad() {
        Fixture f;
        // The 503 carries an error text that must become the last error.
        f.server.route("GET /api/ai/models", json(503, "{\"ok\":false,\"error\":\"模型服务维护中\"}"));
        QVERIFY(f.start());
        QCOMPARE(f.ai->lastError().value_or(QString()), u"模型服务维护中"_qs);
        // errorLine shows the error behind a warning sign.
        QCOMPARE(AiScreens::errorLine(*f.ai), u"⚠ 模型服务维护中"_qs);
        f.server.route("GET /api/ai/models", json(200, kModels));
        bool done = false;
        // A later successful load clears the error and the error line.
        f.ai->refreshModels([&] { done = true; });
        QTRY_VERIFY(done);
        QCOMPARE(f.ai->freeModels().size(), 2);
        QVERIFY(!f.ai->lastError());
        QVERIFY(AiScreens::errorLine(*f.ai).isEmpty());
    }

    // What the panel's card line names, and the hint under the model choice.
    void screenModelTexts_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hint");
        // One complete custom model with a display name, spliced into the first row.
        const QByteArray custom = "\"customModels\":[{\"id\":\"a\",\"apiKey\":\"sk\",\"modelId\":\"m\",\"name\":\"我的模型\"}]";
        // The custom type names the custom model even with a free id saved, and gives no hint.
        QTest::newRow("custom over a chosen free model")
            << "{\"modelType\":\"custom\",\"freeModelId\":2," + custom + "}" << u"模型: 我的模型 · 玩法: 二星直选"_qs << QString();
        QTest::newRow("free model chosen")
            << QByteArray("{\"freeModelId\":2,\"selectedPlayType\":\"定位胆\"}") << u"模型: 星河 · 玩法: 定位胆"_qs << QString();
        QTest::newRow("free, nothing saved: the first model is taken")
            << QByteArray("{}") << u"模型: 灵犀 · 玩法: 二星直选"_qs << QString();
        // Custom type with no models: a placeholder model name and a hint to add one.
        QTest::newRow("custom without models")
            << QByteArray("{\"modelType\":\"custom\",\"freeModelId\":1}") << u"模型: 未配置 · 玩法: 二星直选"_qs
            << u"请在下方\"自定义模型 Key\"中添加模型"_qs;
    }
    void screenModelTexts() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, line);
        QFETCH(QString, hint);
        Fixture f;
        QVERIFY(f.start(stored));
        QCOMPARE(AiScreens::modelLine(*f.ai), line);
        QCOMPARE(AiScreens::modelTypeHint(*f.ai), hint);
    }

    // The two numeric fields of the settings page.
    void numericFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Periods 9 clamps to 5 and " 3 " is trimmed; 0, letters and empty leave the default 2.
        QTest::newRow("periods 9 clamps") << u"periods"_qs << u"9"_qs << 5;
        QTest::newRow("periods 3") << u"periods"_qs << u" 3 "_qs << 3;
        // Unlike setNumbersPerEmit, which clamps -3 to 1, the field ignores non-positive input.
        QTest::newRow("periods 0 ignored") << u"periods"_qs << u"0"_qs << 2;
        QTest::newRow("periods letters ignored") << u"periods"_qs << u"abc"_qs << 2;
        QTest::newRow("periods empty ignored") << u"periods"_qs << QString() << 2;
        // Bets 500 clamps to 100; -4 and 1.5 leave the default 5.
        QTest::newRow("bets 500 clamps") << u"bets"_qs << u"500"_qs << 100;
        QTest::newRow("bets -4 ignored") << u"bets"_qs << u"-4"_qs << 5;
        QTest::newRow("bets 1.5 ignored") << u"bets"_qs << u"1.5"_qs << 5;
    }
    void numericFields() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        Fixture f;
        QVERIFY(f.start());
        if (field == u"periods") {
            AiScreens::applyChasePeriods(*f.ai, typed);
            QCOMPARE(f.ai->numbersPerEmit(), stored);
        } else {
            AiScreens::applyBetCount(*f.ai, typed);
            QCOMPARE(f.ai->betCount(), stored);
        }
    }

    void shortUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        // The scheme and one trailing slash are dropped.
        QTest::newRow("https, trailing slash") << u"https://api.example.com/v1/"_qs << u"api.example.com/v1"_qs;
        QTest::newRow("http, only one slash dropped") << u"http://h.io/a//"_qs << u"h.io/a/"_qs;
        QTest::newRow("no scheme") << u"h.io/x"_qs << u"h.io/x"_qs;
        // Up to 40 characters are shown in full; a longer rest is cut to 40 and gets "...".
        QTest::newRow("exactly 40 kept") << u"https://"_qs + QString(40, u'a') << QString(40, u'a');
        QTest::newRow("60 cut to 40") << u"https://"_qs + QString(60, u'b') << QString(40, u'b') + u"..."_qs;
    }
    void shortUrls() {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(AiScreens::shortUrl(url), shown);
    }

    // Saving the model dialog.
    void modelFormSave_data() {
        QTest::addColumn<QStringList>("fields"); // url, key, model id, display name
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name"); // empty: refused
        // A blank display name is replaced by the default name.
        QTest::newRow("empty display name") << QStringList{u"https://a/v1"_qs, u"sk-1"_qs, u"gpt"_qs, u"  "_qs} << false
                                            << u"自定义模型"_qs;
        QTest::newRow("trimmed display name") << QStringList{u"https://a/v1"_qs, u"sk-1"_qs, u"gpt"_qs, u" 甲 "_qs}
                                              << false << u"甲"_qs;
        // A blank key is refused, so save returns nothing.
        QTest::newRow("blank key refused") << QStringList{u"https://a/v1"_qs, u"  "_qs, u"gpt"_qs, u"甲"_qs} << false
                                           << QString();
        // Editing keeps the old id and creation time while taking the new fields.
        QTest::newRow("edit keeps id and time") << QStringList{u"https://b"_qs, u"sk-2"_qs, u"m2"_qs, u""_qs} << true
                                                << u"自定义模型"_qs;
    }
    void modelFormSave() {
        QFETCH(QStringList, fields);
        QFETCH(bool, editing);
        QFETCH(QString, name);
        const AiCustomModel old = AiCustomModel::create(u"sk-0"_qs, u"https://o"_qs, u"m0"_qs, u"旧"_qs, 1000);
        // Passing an existing model puts the form in edit mode, which changes its title.
        AiModelForm form(editing ? std::optional(old) : std::nullopt);
        QCOMPARE(form.title(), editing ? u"编辑自定义模型"_qs : u"添加自定义模型"_qs);
        form.url = fields[0];
        form.key = fields[1];
        form.modelId = fields[2];
        form.displayName = fields[3];
        // The argument becomes createdAt of a new model.
        const auto saved = form.save(5000);
        QCOMPARE(saved.has_value(), !name.isEmpty());
        if (!saved)
            return;
        QCOMPARE(saved->name, name);
        QCOMPARE(saved->apiUrl, fields[0]);
        QCOMPARE(saved->apiKey, fields[1]);
        // A new model's id must equal the one create gives for the same fields and time.
        QCOMPARE(saved->id, editing ? old.id : AiCustomModel::create(fields[1], fields[0], fields[2], name, 5000).id);
        QCOMPARE(saved->createdAt, editing ? 1000 : 5000);
    }

    // "测试连接" in the dialog against answers of the test endpoint.
    void modelFormTest_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("error");
        // A success shows a fixed prefix followed by the server's message, or OK without one.
        QTest::newRow("ok with message") << 200 << QByteArray("{\"ok\":true,\"message\":\"延迟 120ms\"}")
                                         << u"连接成功：延迟 120ms"_qs << QString();
        QTest::newRow("ok without message") << 200 << QByteArray("{\"ok\":true}") << u"连接成功：OK"_qs << QString();
        // A refusal shows the server's error text, or a default without one.
        QTest::newRow("refused with error") << 200 << QByteArray("{\"ok\":false,\"error\":\"密钥无效\"}") << QString()
                                            << u"密钥无效"_qs;
        QTest::newRow("refused without error") << 200 << QByteArray("{\"ok\":false}") << QString() << u"测试失败"_qs;
        // An HTTP error shows a prefix followed by the body's error, or by the failure message
        // with the status when there is no body.
        QTest::newRow("HTTP error with error body") << 400 << QByteArray("{\"ok\":false,\"error\":\"地址必须是 https\"}")
                                                    << QString() << u"测试失败：地址必须是 https"_qs;
        QTest::newRow("HTTP error without body") << 502 << QByteArray("") << QString()
                                                 << u"测试失败：测试请求失败 (HTTP 502)"_qs;
    }
    void modelFormTest() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, success);
        QFETCH(QString, error);
        Fixture f;
        f.server.route("POST /api/ai/test-custom-model", json(status, body));
        AiModelForm form;
        form.error = u"旧的错误"_qs;
        // With empty fields beginTest refuses and replaces the old error with a request to fill
        // them in.
        QVERIFY(!form.beginTest()); // empty fields never reach the service
        QCOMPARE(form.error, u"请先填写 API URL、Key 和模型名称"_qs);
        form.url = u"https://api.example.com/v1"_qs;
        form.key = u"sk-1"_qs;
        form.modelId = u"gpt"_qs;
        QVERIFY(form.beginTest());
        QVERIFY(form.testing && form.error.isEmpty());
        bool answered = false;
        // The test calls the service itself and feeds the answer into the form, as the dialog
        // would.
        f.service.testCustomModel(form.key, form.url, form.modelId, &f.server, [&](const Result<QJsonObject>& r) {
            if (r)
                form.testAnswered(r.value());
            else
                form.testFailed(r.failure().message);
            answered = true;
        });
        QTRY_VERIFY(answered);
        // Both the answered and the failed path end the testing state.
        QVERIFY(!form.testing);
        QCOMPARE(form.success, success);
        QCOMPARE(form.error, error);
    }

    void storingModelsFromTheDialog() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1}"));
        const auto a = AiCustomModel::create(u"sk-a"_qs, u"https://a"_qs, u"ma"_qs, u"甲"_qs, 1);
        // Adding the first custom model switches the type to custom and selects it.
        QCOMPARE(AiScreens::storeModel(*f.ai, a, true), u"自定义模型已添加并选中"_qs);
        QCOMPARE(f.ai->modelType(), u"custom"_qs); // the first custom model is put to use
        QCOMPARE(f.ai->customModel()->id, a.id);
        const auto b = AiCustomModel::create(u"sk-b"_qs, u"https://b"_qs, u"mb"_qs, u"乙"_qs, 2);
        AiScreens::storeModel(*f.ai, b, true);
        QCOMPARE(f.ai->customModel()->id, b.id); // a newly added model is the chosen one
        // false means updating: the model is replaced in place, the message differs and the
        // selection stays on b.
        QCOMPARE(AiScreens::storeModel(*f.ai, a.copyWith(u"sk-a2"_qs, u"https://a"_qs, u"ma"_qs, u"甲二"_qs), false),
                 u"自定义模型已更新"_qs);
        QCOMPARE(f.ai->customModels().size(), 2);
        QCOMPARE(f.ai->customModels().first().name, u"甲二"_qs);
        QCOMPARE(f.ai->customModel()->id, b.id);
        f.ai->setModelType(u"free"_qs);
        // Choosing a custom model switches the type back to custom.
        AiScreens::chooseCustomModel(*f.ai, a.id);
        QCOMPARE(f.ai->modelType(), u"custom"_qs);
        QCOMPARE(f.ai->customModel()->id, a.id);
    }

    // "立即测试 AI 出号": presses within 2 s are one generation.
    void testRunGuard_data() {
        QTest::addColumn<QByteArray>("stored");
        // Offsets in ms added to 10000 for each press; presses less than 2000 ms apart count as
        // one, exactly 2000 apart as two.
        QTest::addColumn<QList<int>>("pressAtMs");
        QTest::addColumn<int>("generations");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("modelsDown");
        const QByteArray free = "{\"freeModelId\":1}";
        QTest::newRow("double press") << free << QList<int>{0, 400} << 1 << QString() << false;
        QTest::newRow("just under 2 s") << free << QList<int>{0, 1999} << 1 << QString() << false;
        QTest::newRow("2 s apart") << free << QList<int>{0, 2000} << 2 << QString() << false;
        QTest::newRow("nothing saved, first model listed") << QByteArray("{}") << QList<int>{0} << 1 << QString()
                                                           << false;
        // Without a usable model, press returns a note and nothing is submitted; the note differs
        // for the free and the custom type.
        QTest::newRow("free not chosen, none listed")
            << QByteArray("{}") << QList<int>{0} << 0 << u"请先选择一个免费模型"_qs << true;
        QTest::newRow("custom not chosen") << QByteArray("{\"modelType\":\"custom\"}") << QList<int>{0} << 0
                                           << u"请先添加并选中一个自定义模型"_qs << false;
    }
    void testRunGuard() {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, pressAtMs);
        QFETCH(int, generations);
        QFETCH(QString, note);
        QFETCH(bool, modelsDown);
        Fixture f;
        if (modelsDown)
            f.server.route("GET /api/ai/models", json(503, "{\"ok\":false}"));
        // The submit must take its lottery code, JSSSC, from this planner.
        const QByteArray planner = "{\"id\":3,\"type\":\"ai\",\"playType\":\"二星直选\",\"lotteryCodes\":[\"JSSSC\"]}";
        f.server.route("GET /api/ai/planners", json(200, "{\"ok\":true,\"data\":[" + planner + "]}"));
        QVERIFY(f.start(stored));
        AiTestRun run;
        for (int at : pressAtMs) {
            // press returns the note, empty when it started a generation or ignored the press.
            QCOMPARE(run.press(*f.ai, 10000 + at), note);
            QTRY_VERIFY(!f.ai->isGenerating()); // the backend answers at once
        }
        QCOMPARE(f.count("POST", "/api/ai/generate"), generations);
        if (generations)
            QCOMPARE(f.lastSubmit().value(u"lotteryCode"_qs).toString(), u"JSSSC"_qs);
    }

    void resultTexts() {
        Fixture f;
        QVERIFY(f.start("{\"freeModelId\":1}"));
        // Before any generation there is no card and nothing to copy.
        QCOMPARE(AiScreens::resultCard(*f.ai).kind, AiScreens::ResultCard::Kind::None);
        QVERIFY(AiScreens::copyText(*f.ai).isEmpty());
        QVERIFY(f.generate());
        // The line and card use the numbers of kDone: the card joins them with two spaces, the
        // copy text with one.
        QCOMPARE(AiScreens::resultLine(*f.ai), u"✓ 出号成功: 2 注  37 05"_qs);
        const auto card = AiScreens::resultCard(*f.ai);
        QCOMPARE(card.title, u"AI 出号成功: 2 注"_qs);
        QCOMPARE(card.numbers, u"37  05"_qs);
        QCOMPARE(AiScreens::copyText(*f.ai), u"37 05"_qs);
        // A poll error with a text must replace the earlier result: the card shows the error, and
        // the line and copy text become empty.
        f.server.route("GET /api/ai/generate/t1", json(200, "{\"ok\":true,\"data\":{\"status\":\"error\",\"error\":\"额度用完\"}}"));
        QVERIFY(!f.generate());
        QCOMPARE(AiScreens::resultCard(*f.ai).title, u"出号失败: 额度用完"_qs);
        QVERIFY(AiScreens::resultLine(*f.ai).isEmpty());
        QVERIFY(AiScreens::copyText(*f.ai).isEmpty());
    }

    void rowTestTexts_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The row text puts the model name in brackets; a refusal with no error text shows a
        // default reason.
        QTest::newRow("ok") << QByteArray("{\"ok\":true}") << u"「甲」连接成功"_qs << true;
        QTest::newRow("error") << QByteArray("{\"ok\":false,\"error\":\"超时\"}") << u"「甲」失败：超时"_qs << false;
        QTest::newRow("no error text") << QByteArray("{\"ok\":false}") << u"「甲」失败：未知错误"_qs << false;
    }
    void rowTestTexts() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // rowTestAnswer returns the text to show and whether the test succeeded.
        const auto [shown, success] = AiScreens::rowTestAnswer(u"甲"_qs, QJsonDocument::fromJson(answer).object());
        QCOMPARE(shown, text);
        QCOMPARE(success, ok);
    }
};

// Runs the test class with a core application and no GUI; the moc include is needed because
// Q_OBJECT classes are declared in this source file.
QTEST_GUILESS_MAIN(TestAiProvider)
#include "tst_ai_provider.moc"
