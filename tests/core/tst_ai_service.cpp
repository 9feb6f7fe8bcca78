/*
 * Drives AiService against a scripted local HTTP server and checks what each of its six calls
 * returns and sends. A Fixture wires the service to its own access manager, server and in-memory
 * secret store holding a bearer token. It turns each callback-style call into a plain Result by
 * spinning the event loop until the callback fires. Tests route a canned reply under a "METHOD
 * path" key, call through the fixture, then inspect the parsed value, the failure's type and
 * message, or the requests the server recorded. Failures from the service's own checks of a reply
 * carry AiService::failureType(); failures of the connection itself do not.
 */
#include "ai/ai_service.h"
#include "memory_secret_store.h"
#include "scripted_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

using Reply = ScriptedHttpServer::Reply;
using Poll = std::optional<AiGenerateResult>;

namespace {

// Members are built in declaration order, so the access manager, server and secret store all exist
// before service is constructed from them.
struct Fixture {
    QNetworkAccessManager nam;
    ScriptedHttpServer server;
    MemorySecretStore secrets;
    AiService service;

    // An empty base points the service at the scripted server; a non-empty one lets a test aim it
    // elsewhere, such as a refused port. The stored token is what later appears as "Bearer tok-7"
    // on the calls that send authorization.
    explicit Fixture(const QUrl& base = {})
        : service(&nam, base.isEmpty() ? QUrl(server.baseUrl()) : base, &secrets) {
        secrets.values.insert(u"auth_token"_qs, u"tok-7"_qs);
    }

    // Turns an asynchronous call into a value. call gets a context object and a completion that
    // stores the result, then the event loop runs until the result is set or 15000 ms pass. On
    // timeout a failure with an empty type and status 0 is returned, so the test fails on its
    // checks instead of hanging.
    template <typename T, typename Call> Result<T> run(Call call) {
        std::optional<Result<T>> got;
        QObject ctx;
        call(&ctx, [&](const Result<T>& r) { got = r; });
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 15000))
            return Failure{{}, u"test: no completion"_qs, 0};
        return *got;
    }

    Result<QList<AiFreeModel>> models() {
        return run<QList<AiFreeModel>>([&](QObject* c, auto done) { service.fetchFreeModels(c, done); });
    }
    Result<QList<Planner>> planners() {
        return run<QList<Planner>>([&](QObject* c, auto done) { service.fetchAiPlanners(c, done); });
    }
    // A default-constructed request is enough where only the server's reply matters.
    Result<QString> submit(const AiGenerateRequest& r = {}) {
        return run<QString>([&](QObject* c, auto done) { service.generateSubmit(r, c, done); });
    }
    // Polls task t1 by default, the id that ends the poll route in kRoutes.
    Result<Poll> poll(const QString& id = u"t1"_qs) {
        return run<Poll>([&](QObject* c, auto done) { service.generatePoll(id, c, done); });
    }
    // Key, URL and model id are fixed so a test can check exactly what the service posts.
    Result<QJsonObject> test() {
        return run<QJsonObject>([&](QObject* c, auto done) {
            service.testCustomModel(u"sk-secret-1"_qs, u"https://api.example/v1"_qs, u"gpt-4o-mini"_qs, c,
                                    done);
        });
    }
    Result<QJsonObject> knowledge() {
        return run<QJsonObject>([&](QObject* c, auto done) { service.fetchKnowledge(c, done); });
    }

    // The failure of one call by name; an empty type and "ok" when it succeeded.
    Failure failureOf(const QString& call) {
        // A success maps to a Failure whose message is "ok", so the transport test can tell a
        // success apart from any real failure.
        auto pick = [](const auto& r) { return r ? Failure{{}, u"ok"_qs, 0} : r.failure(); };
        if (call == u"models")
            return pick(models());
        if (call == u"planners")
            return pick(planners());
        if (call == u"submit")
            return pick(submit());
        if (call == u"poll")
            return pick(poll());
        if (call == u"test")
            return pick(test());
        // Any name not matched above, "knowledge" included, runs the knowledge fetch.
        return pick(knowledge());
    }
};

// Route keys the scripted server matches, one per call name that failureOf knows.
const QHash<QString, QByteArray> kRoutes{
    {u"models"_qs, "GET /api/ai/models"},           {u"planners"_qs, "GET /api/ai/planners"},
    {u"submit"_qs, "POST /api/ai/generate"},        {u"poll"_qs, "GET /api/ai/generate/t1"},
    {u"test"_qs, "POST /api/ai/test-custom-model"}, {u"knowledge"_qs, "GET /api/ai/knowledge"},
};

} // namespace

class TestAiService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The server's `error` as text wins; otherwise each call has its own message.
    void refusedResponses_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray json = "application/json", text = "text/plain";
        // Rows cover a default message when the body has no error text, the server's error winning
        // even on status 200, "ok" sent as a string not counting as true, a 200 submit lacking a
        // task id, a non-JSON page, a numeric error shown as its digits, and an empty 502 whose
        // default message names the status.
        QTest::newRow("models 500") << u"models"_qs << 500 << json << QByteArray("{\"ok\":false}")
                                    << u"获取模型列表失败"_qs;
        QTest::newRow("models 200 ok false with error")
            << u"models"_qs << 200 << json << QByteArray("{\"ok\":false,\"error\":\"维护中\"}")
            << u"维护中"_qs;
        QTest::newRow("planners ok as text")
            << u"planners"_qs << 200 << json << QByteArray("{\"ok\":\"true\"}") << u"获取 AI 计划师失败"_qs;
        QTest::newRow("submit 429") << u"submit"_qs << 429 << json
                                    << QByteArray(
                                           "{\"ok\":false,\"error\":\"已有出号任务在进行，请稍后再试\"}")
                                    << u"已有出号任务在进行，请稍后再试"_qs;
        QTest::newRow("submit without task id")
            << u"submit"_qs << 200 << json << QByteArray("{\"ok\":true,\"data\":{}}")
            << u"提交出号任务失败"_qs;
        QTest::newRow("poll 404 page") << u"poll"_qs << 404 << QByteArray("text/html")
                                       << QByteArray("<html></html>") << u"查询出号结果失败"_qs;
        QTest::newRow("poll error as number")
            << u"poll"_qs << 500 << json << QByteArray("{\"ok\":false,\"error\":42}") << u"42"_qs;
        QTest::newRow("test 502 empty")
            << u"test"_qs << 502 << text << QByteArray() << u"测试请求失败 (HTTP 502)"_qs;
        QTest::newRow("test 400 with error")
            << u"test"_qs << 400 << json << QByteArray("{\"ok\":false,\"error\":\"API Key 格式不正确\"}")
            << u"API Key 格式不正确"_qs;
        QTest::newRow("knowledge not JSON")
            << u"knowledge"_qs << 200 << text << QByteArray("oops") << u"获取知识库失败"_qs;
    }
    // Every refused reply, whatever its status or body, must come back typed as an AiService
    // failure with the row's message.
    void refusedResponses() {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        Fixture f;
        f.server.route(kRoutes.value(call), Reply{status, contentType, body, 0, {}});
        const Failure failure = f.failureOf(call);
        QCOMPARE(failure.type, AiService::failureType());
        QTEST(failure.message, "message");
    }

    void transportFailuresStayUntyped() {
        // Nothing listens on this port, so every call fails in transport before any reply can be
        // judged.
        Fixture f(QUrl(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort())));
        for (const QString& call : kRoutes.keys()) {
            const Failure failure = f.failureOf(call);
            // Each call must fail, and not with the service's type, because no server answer was
            // read.
            QVERIFY2(!failure.isServiceFailure() && failure.message != u"ok", qPrintable(call));
        }
    }

    void readsModelsPlannersAndKnowledge() {
        Fixture f;
        // A JSON object sent as text is accepted like a JSON body.
        f.server.route(
            "GET /api/ai/models",
            ScriptedHttpServer::text(200, "{\"ok\":true,\"data\":[{\"id\":2.0,\"name\":\"星河\",\"provider\":"
                                          "\"openai\",\"modelId\":\"xh\",\"apiUrl\":\"builtin://xh\","
                                          "\"priority\":2},{\"id\":3}]}"));
        f.server.route(
            "GET /api/ai/planners",
            ScriptedHttpServer::json(200, "{\"ok\":true,\"data\":[{\"id\":9,\"type\":\"ai\",\"playType\":"
                                          "\"二星直选\",\"lotteryCodes\":[\"TXFFC\"]}]}"));
        f.server.route("GET /api/ai/knowledge",
                       ScriptedHttpServer::json(200, "{\"ok\":true,\"data\":{\"version\":\"2025.06\"}}"));

        const auto models = f.models();
        QVERIFY(models);
        QCOMPARE(models.value().size(), 2);
        // 2.0 is read as the integer 2; the second entry, holding only an id, is kept with empty
        // text fields instead of being dropped.
        QCOMPARE(models.value()[0], (AiFreeModel{2, u"星河"_qs, u"openai"_qs, u"xh"_qs}));
        QCOMPARE(models.value()[1], (AiFreeModel{3, QString(), QString(), QString()}));
        const auto planners = f.planners();
        QVERIFY(planners);
        QCOMPARE(planners.value().size(), 1);
        QVERIFY(planners.value()[0].isAi());
        QCOMPARE(planners.value()[0].lotteryCodes, QStringList{u"TXFFC"_qs});
        const auto knowledge = f.knowledge();
        QVERIFY(knowledge);
        QCOMPARE(knowledge.value().value(u"version"_qs).toString(), u"2025.06"_qs);

        // Only the planner list is the user's own business.
        const auto& reqs = f.server.requests();
        // Requests are recorded in call order: models, planners, knowledge, so index 1 is the
        // planner request.
        QCOMPARE(reqs.size(), 3);
        QVERIFY(!reqs[0].headers.contains("authorization"));
        QCOMPARE(reqs[1].headers.value("authorization"), QByteArray("Bearer tok-7"));
        QVERIFY(!reqs[2].headers.contains("authorization"));

        // A model without a numeric id is not a model.
        f.server.route("GET /api/ai/models",
                       ScriptedHttpServer::json(200, "{\"ok\":true,\"data\":[{\"id\":\"1\"}]}"));
        const auto broken = f.models();
        // One malformed item fails the whole fetch, and that failure is not typed as a service
        // refusal.
        QVERIFY(!broken && !broken.failure().isServiceFailure());
        // No data is an empty list.
        f.server.route("GET /api/ai/models", ScriptedHttpServer::json(200, "{\"ok\":true}"));
        QCOMPARE(f.models().value().size(), 0);
    }

    void submitSendsTheJob() {
        Fixture f;
        f.server.route("POST /api/ai/generate",
                       ScriptedHttpServer::json(
                           200, "{\"ok\":true,\"data\":{\"taskId\":\"ab12\",\"status\":\"queued\"}}"));
        AiGenerateRequest job;
        job.lotteryCode = u"TXFFC"_qs;
        job.playType = u"二星直选"_qs;
        job.positions = {{3, 4}, {0, 1}};
        job.modelType = u"free"_qs;
        job.modelConfig.add(u"freeModelId"_qs, 2);
        job.totalPeriods = 2;
        job.betCount = 5;
        // This literal pins both the member names and their order; positions stay nested pairs.
        QCOMPARE(
            job.toJson(),
            QByteArray("{\"lotteryCode\":\"TXFFC\",\"playType\":\"二星直选\",\"positions\":[[3,4],[0,1]],"
                       "\"modelType\":\"free\",\"modelConfig\":{\"freeModelId\":2},"
                       "\"totalPeriods\":2,\"betCount\":5}"));

        const auto id = f.submit(job);
        QVERIFY(id);
        // The id comes from data.taskId; the queued status in the reply is not part of the result.
        QCOMPARE(id.value(), u"ab12"_qs);
        const auto& req = f.server.requests().last();
        QCOMPARE(req.headers.value("authorization"), QByteArray("Bearer tok-7"));
        QCOMPARE(req.body, job.toJson()); // sent byte for byte, members in order
    }

    void poll_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("outcome"); // "running", "numbers: …" or the failure message
        // numbers are joined with spaces, so the string "37" and the number 5 both print as text,
        // while a numbers value that is not a list yields an empty list.
        QTest::newRow("done")
            << QByteArray("{\"status\":\"done\",\"result\":{\"numbers\":[\"37\",5],\"positions\":[[3,4]],"
                          "\"totalPeriods\":2,\"emissionId\":8}}")
            << u"numbers: 37 5"_qs;
        QTest::newRow("done, numbers not a list")
            << QByteArray("{\"status\":\"done\",\"result\":{\"numbers\":\"37\"}}") << u"numbers: "_qs;
        // A done status without a result still counts as running: an empty optional, not a
        // failure.
        QTest::newRow("done without result") << QByteArray("{\"status\":\"done\"}") << u"running"_qs;
        QTest::newRow("queued") << QByteArray("{\"status\":\"queued\"}") << u"running"_qs;
        QTest::newRow("no data") << QByteArray() << u"running"_qs;
        QTest::newRow("error with text")
            << QByteArray("{\"status\":\"error\",\"error\":\"模型输出无法解析为号码，请重试\"}")
            << u"模型输出无法解析为号码，请重试"_qs;
        // An empty error string gets the same default message as a missing one.
        QTest::newRow("error, empty text") << QByteArray("{\"status\":\"error\",\"error\":\"\"}")
                                           << u"AI 出号失败（后端未返回错误详情，请查日志）"_qs;
        QTest::newRow("error, no text")
            << QByteArray("{\"status\":\"error\"}") << u"AI 出号失败（后端未返回错误详情，请查日志）"_qs;
    }
    void poll() {
        QFETCH(QByteArray, data);
        Fixture f;
        // An empty row means the reply has no data member at all.
        const QByteArray body =
            data.isEmpty() ? QByteArray("{\"ok\":true}") : "{\"ok\":true,\"data\":" + data + "}";
        f.server.route("GET /api/ai/generate/t1", ScriptedHttpServer::json(200, body));
        const auto r = f.poll();
        QString outcome;
        // Three outcomes: a failure, an empty optional while the task is unfinished, or the
        // finished result's numbers.
        if (!r)
            outcome = r.failure().message;
        else if (!r.value())
            outcome = u"running"_qs;
        else
            outcome = u"numbers: "_qs + r.value()->numbers.join(u' ');
        QTEST(outcome, "outcome");
        // Only failures carry a type to check; a running or finished poll has none.
        if (!r)
            QCOMPARE(r.failure().type, AiService::failureType());
    }

    void taskIdIsOneSegment() {
        Fixture f;
        // The reply does not matter here; only the request target the server recorded is checked.
        f.poll(u"../x?y#z"_qs);
        // '/', '?' and '#' are percent-encoded so the id cannot add path segments, a query or a
        // fragment, while the dots stay literal.
        QCOMPARE(f.server.requests().last().target, QByteArray("/api/ai/generate/..%2Fx%3Fy%23z"));
    }

    void testCustomModelReturnsTheBodyOfAnyOkAnswer() {
        Fixture f;
        // A 200 reply with ok false is still a success for this call: the caller gets the whole
        // body, error included.
        f.server.route("POST /api/ai/test-custom-model",
                       ScriptedHttpServer::json(200, "{\"ok\":false,\"error\":\"API URL 格式不正确\"}"));
        const auto r = f.test();
        QVERIFY(r);
        QCOMPARE(r.value().value(u"error"_qs).toString(), u"API URL 格式不正确"_qs);
        const auto& req = f.server.requests().last();
        QCOMPARE(req.headers.value("authorization"), QByteArray("Bearer tok-7"));
        // Compared as parsed objects, so member order in the posted body does not matter here,
        // unlike the submit test.
        const QJsonObject sent = QJsonDocument::fromJson(req.body).object();
        QCOMPARE(sent, (QJsonObject{{u"apiUrl"_qs, u"https://api.example/v1"_qs},
                                    {u"apiKey"_qs, u"sk-secret-1"_qs},
                                    {u"modelId"_qs, u"gpt-4o-mini"_qs}}));
    }
};

QTEST_GUILESS_MAIN(TestAiService)
#include "tst_ai_service.moc"
