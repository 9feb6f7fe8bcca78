/*
 * Tests AiProvider and AiService against a backend started with --fast. initTestCase builds the
 * whole chain in order: backend, login token in a MemorySecretStore, preferences, service,
 * provider with shortened timing, then init, which must load three free models and the knowledge
 * text. All tests share this one provider, so state carries from test to test; the first test
 * expects no AI planners yet. generate wraps the provider's callback into a blocking call.
 */
#include "ai/ai_provider.h"
#include "ai/ai_service.h"
#include "backend_process.h"
#include "test_stores.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

// The AI flow against the reference backend, whose tasks finish in about a second (--fast).
class TestAiLive : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendProcess> _backend;
    QNetworkAccessManager _nam;
    MemorySecretStore _secrets;
    TestStores _stores;
    std::unique_ptr<Preferences> _prefs;
    SystemClock _clock;
    // The service is created after the secret store and preferences it points to; cleanupTestCase
    // resets the provider, then the service, then the backend, in that order.
    std::unique_ptr<AiService> _service;
    std::unique_ptr<AiProvider> _ai;

    // Blocks for up to 30 seconds. It returns the result, or nullopt when generation fails or the
    // wait runs out; a timeout also logs a warning. The positions come from positionsFor for the
    // play.
    std::optional<AiGenerateResult> generate(const QString& code, const QString& play) {
        bool finished = false;
        std::optional<AiGenerateResult> out;
        _ai->triggerAiEmit(code, play, AiProvider::positionsFor(play),
                           [&](const std::optional<AiGenerateResult>& r) {
                               out = r;
                               finished = true;
                           });
        if (!QTest::qWaitFor([&] { return finished; }, 30000))
            qWarning("generation did not finish");
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        _backend = std::make_unique<BackendProcess>(QStringList{u"--fast"_qs});
        QVERIFY(_backend->start());
        const QString token = _backend->login(u"aiuser"_qs, u"secret123"_qs);
        QVERIFY(!token.isEmpty());
        _secrets.values.insert(u"auth_token"_qs, token);
        _prefs = _stores.makePreferences();
        _service = std::make_unique<AiService>(&_nam, _backend->baseUrl(), &_secrets);
        _ai = std::make_unique<AiProvider>(_service.get(), _prefs.get(), &_secrets, &_clock);
        _ai->setTiming({1000, 250, 40, 30000});
        bool ready = false;
        // init reports completion only through the callback, hence the flag waited on below.
        _ai->init([&] { ready = true; });
        QVERIFY(QTest::qWaitFor([&] { return ready; }, 20000));
        QVERIFY2(!_ai->lastError(), qPrintable(_ai->lastError().value_or(QString())));
        QCOMPARE(_ai->freeModels().size(), 3);
        QVERIFY(!_ai->knowledge().isEmpty());
        // Loading the knowledge also stores its timestamp in preferences under knowledgeTimeKey.
        QVERIFY(_prefs->contains(AiProvider::knowledgeTimeKey()));
    }
    void cleanupTestCase() {
        _ai.reset();
        _service.reset();
        _backend.reset();
    }

    void manualGenerationCreatesAnAiPlanner() {
        QVERIFY(_ai->aiPlanners().isEmpty());
        // With nothing saved the first free model is the one in use.
        QVERIFY(_ai->isAiEnabled());
        _ai->setFreeModel(_ai->freeModels().first().id);
        QVERIFY(_ai->isAiEnabled());

        const auto result = generate(u"TXFFC"_qs, u"二星直选"_qs);
        QVERIFY2(result, qPrintable(_ai->lastError().value_or(QString())));
        QVERIFY(!result->numbers.isEmpty());
        // Each number must be two characters that parse as a non-negative integer.
        for (const QString& n : result->numbers)
            QVERIFY2(n.size() == 2 && n.toInt() >= 0, qPrintable(n));
        QCOMPARE(_ai->lastResult(), result);
        QVERIFY(!_ai->lastError());
        QVERIFY(!_ai->isGenerating());
        // After a finished task the poll counter is back at zero.
        QCOMPARE(_ai->pollElapsedSeconds(), 0);

        // The planner made from the result appears asynchronously, within up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!_ai->aiPlanners().isEmpty(), 10000);
        const Planner& p = _ai->aiPlanners().first();
        QVERIFY(p.isAi());
        QCOMPARE(p.playType, u"二星直选"_qs);
        QVERIFY(p.lotteryCodes.contains(u"TXFFC"_qs));
        QVERIFY(p.latestEmission.has_value());
        QCOMPARE(p.latestEmission->numbers, result->numbers);
    }

    void failedTaskShowsTheServerText() {
        _ai->setFreeModel(_ai->freeModels().first().id);
        // A test hook on the backend makes the next task fail with the given error text.
        const auto forced =
            _backend->call("POST", u"/__test/ai"_qs,
                           QJsonObject{{u"outcome"_qs, u"error"_qs}, {u"error"_qs, u"模型繁忙"_qs}});
        QCOMPARE(forced.status, 200);
        // The failure gives nullopt, lastError holds the server's text word for word, and no
        // earlier result is kept.
        QVERIFY(!generate(u"TXFFC"_qs, u"定位胆"_qs));
        QCOMPARE(_ai->lastError(), std::optional<QString>(u"模型繁忙"_qs));
        QVERIFY(!_ai->lastResult());
    }

    void customModelCheck() {
        // Returns the server's JSON on success, or an object whose error is the failure message;
        // "no answer" on timeout.
        auto check = [&](const QString& url) {
            std::optional<Result<QJsonObject>> got;
            _service->testCustomModel(u"sk-test-123456"_qs, url, u"gpt-4o-mini"_qs, this,
                                      [&](const Result<QJsonObject>& r) { got = r; });
            if (!QTest::qWaitFor([&] { return got.has_value(); }, 10000))
                return QJsonObject{{u"error"_qs, u"no answer"_qs}};
            return got->ok() ? got->value() : QJsonObject{{u"error"_qs, got->failure().message}};
        };
        const QJsonObject good = check(u"https://api.example.com/v1/chat/completions"_qs);
        QCOMPARE(good.value(u"ok"_qs).toBool(), true);
        QVERIFY(!good.value(u"message"_qs).toString().isEmpty());
        const QJsonObject plain = check(u"http://api.example.com/v1"_qs); // the key would travel in the clear
        // A plain-http URL must come back with ok false and an error message.
        QCOMPARE(plain.value(u"ok"_qs).toBool(), false);
        QVERIFY(!plain.value(u"error"_qs).toString().isEmpty());
    }
};

// GUILESS, because nothing here is shown on screen.
QTEST_GUILESS_MAIN(TestAiLive)
#include "tst_ai_live.moc"
