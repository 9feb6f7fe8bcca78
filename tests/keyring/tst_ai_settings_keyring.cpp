/*
 * Runs AiProvider's settings persistence through a real KeychainSecretStore. A provider is started
 * against a refused port, so only settings loading remains of init. Its settings are changed,
 * including two custom models and twenty quick bet-count changes, and the case waits until saving
 * ends. Then the stored text is read straight from the store, and a second provider on the same
 * preferences must load identical settings. The API key must not appear in the ini file, and
 * cleanupTestCase removes the stored entry.
 */
#include "ai/ai_provider.h"
#include "ai/ai_service.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "scripted_http_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

// The AI settings through a real Secret Service (see with-keyring.sh).
class TestAiSettingsKeyring : public QObject {
    Q_OBJECT
    QNetworkAccessManager _nam;
    // Holds prefs.ini for the case and is removed with the test object.
    QTemporaryDir _dir;
    KeychainSecretStore _store{QStringLiteral("OrvaneTest")};
    SystemClock _clock;
    // Nothing listens: the network steps of init fail fast and settings loading is what is left.
    AiService _service{&_nam, QUrl(u"http://127.0.0.1:%1"_qs.arg(ScriptedHttpServer::refusedPort())),
                       nullptr};

    // Blocks for up to 20 s until init reports completion and returns nullptr on timeout, which
    // callers check with QVERIFY.
    std::unique_ptr<AiProvider> started(Preferences* prefs) {
        auto ai = std::make_unique<AiProvider>(&_service, prefs, &_store, &_clock);
        bool done = false;
        ai->init([&] { done = true; });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return nullptr;
        return ai;
    }

    // Returns nullopt on timeout, on a failed read and when the key is absent, since an absent key
    // leaves value empty.
    std::optional<QString> stored() {
        std::optional<SecretRead> got;
        _store.read(AiSettings::key(), this, [&](const SecretRead& r) { got = r; });
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 10000) || got->failed())
            return std::nullopt;
        return got->value;
    }

private Q_SLOTS:
    // Removes the stored settings so the next run starts without them; the error string passed to
    // the callback is not checked.
    void cleanupTestCase() {
        bool removed = false;
        _store.remove(AiSettings::key(), this, [&](const QString&) { removed = true; });
        QVERIFY(QTest::qWaitFor([&] { return removed; }, 10000));
    }

    void settingsRoundTrip() {
        Preferences prefs(_dir.filePath(u"prefs.ini"_qs));
        // The timestamp makes the key unique per run, so a value left from an earlier run cannot
        // satisfy the contains check. The emoji covers non-ASCII text.
        const QString key = u"sk-keyring-🔑-%1"_qs.arg(QDateTime::currentMSecsSinceEpoch());
        AiSettings written;
        {
            // Scoped so this provider is destroyed before the stored text is read and a new
            // provider loads it.
            auto ai = started(&prefs);
            QVERIFY(ai);
            ai->setModelType(u"custom"_qs);
            ai->setFreeModel(2);
            ai->addCustomModel(
                AiCustomModel::create(key, u"https://api.example/v1"_qs, u"gpt-4o-mini"_qs, u"我的"_qs));
            ai->addCustomModel(
                AiCustomModel::create(u"sk-other-12345"_qs, u"https://b"_qs, u"mb"_qs, u"B"_qs));
            // Selects the second model, so after reload the active custom key is sk-other-12345.
            ai->selectCustomModel(ai->customModels().at(1).id);
            ai->setSelectedPlayType(u"定位胆"_qs);
            ai->setTriggerMode(u"hybrid"_qs);
            ai->setAutoInterval(3);
            ai->setNumbersPerEmit(4);
            // Rapid changes: the stored text must end with the last one, whatever order writes finish in.
            for (int n = 1; n <= 20; ++n)
                ai->setBetCount(n);
            // Waits until the provider reports no save in progress, so the store holds the final
            // text before settings() is taken.
            QTRY_VERIFY_WITH_TIMEOUT(!ai->isSaving(), 20000);
            written = ai->settings();
            QCOMPARE(written.betCount, 20);
        }

        const auto text = stored();
        QVERIFY(text.has_value());
        QVERIFY(text->contains(key));
        // The stored JSON must begin with modelType, then freeModelId, then customModels.
        QVERIFY(
            text->startsWith(u"{\"modelType\":\"custom\",\"freeModelId\":2,\"customModels\":[{\"id\":"_qs));

        auto again = started(&prefs);
        QVERIFY(again);
        QCOMPARE(again->settings(), written);
        QCOMPARE(again->customModel()->apiKey, u"sk-other-12345"_qs);
        QVERIFY(again->isAiEnabled());
        // The restored settings must enable AI and start the auto timer straight away, without any
        // setter being called again.
        QVERIFY(again->isAutoTimerActive());

        prefs.sync();
        QFile ini(_dir.filePath(u"prefs.ini"_qs));
        // If the ini file cannot be opened, the check is skipped. Otherwise its raw bytes must not
        // contain the key.
        if (ini.open(QIODevice::ReadOnly))
            QVERIFY(!ini.readAll().contains(key.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestAiSettingsKeyring)
#include "tst_ai_settings_keyring.moc"
