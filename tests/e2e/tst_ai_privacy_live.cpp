/*
 * Builds one AI planner for a first user, then checks that a second user cannot see it.
 * initTestCase sets the backend's AI delays to zero, starts a generation as the owner and polls
 * the task until it names the planner. The emission list is requested as owner, stranger and
 * anonymous through PlannerService. Two SocketService clients then subscribe to the same planner
 * while draws are forced, and only the owner's client may hear that planner's verified events.
 */
#include "backend_process.h"
#include "memory_secret_store.h"
#include "net/socket_service.h"
#include "net/socketio/socketio_client.h"
#include "planners/planner_service.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

// Registered so the arguments recorded by QSignalSpy can be read back with value<>().
Q_DECLARE_METATYPE(PlannerVerifiedEvent)
Q_DECLARE_METATYPE(PlannerEmitEvent)

// Another user's AI planner stays out of reach of this client: its emission list and its live
// events, whichever way the client asks.
class TestAiPrivacyLive : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendProcess> _backend;
    QNetworkAccessManager _nam;
    QString _owner, _stranger;
    // Zero until initTestCase reads the planner id from the finished task.
    qint64 _aiPlanner = 0;

    // An empty token stores no auth_token, so the request goes out unauthenticated. A timeout
    // yields a Failure with status 0.
    Result<EmissionsResult> emissionsAs(const QString& token) {
        MemorySecretStore secrets;
        if (!token.isEmpty())
            secrets.values.insert(u"auth_token"_qs, token);
        PlannerService service(&_nam, _backend->baseUrl(), &secrets);
        std::optional<Result<EmissionsResult>> got;
        service.emissions(_aiPlanner, {}, nullptr, [&](const Result<EmissionsResult>& r) { got = r; });
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 10000))
            return Failure{{}, u"no answer"_qs, 0};
        return *got;
    }

private Q_SLOTS:
    void initTestCase() {
        // No automatic draws, so every draw in the live-event test comes from /__test/draw.
        _backend = std::make_unique<BackendProcess>(QStringList{u"--no-auto-draw"_qs});
        QVERIFY(_backend->start());
        _owner = _backend->login(u"aiowner"_qs, u"secret123"_qs);
        _stranger = _backend->login(u"stranger"_qs, u"secret123"_qs);
        QVERIFY(!_owner.isEmpty() && !_stranger.isEmpty());
        // Queue and run delays of zero let the task finish quickly.
        QCOMPARE(_backend->call("POST", u"/__test/ai"_qs,
                                {{u"delays"_qs, QJsonObject{{u"queueMs"_qs, 0}, {u"runMs"_qs, 0}}}}).status, 200);
        const QJsonObject job{{u"lotteryCode"_qs, u"TXFFC"_qs}, {u"playType"_qs, u"二星直选"_qs},
                              {u"positions"_qs, QJsonArray{QJsonArray{3, 4}}}, {u"modelType"_qs, u"free"_qs},
                              {u"modelConfig"_qs, QJsonObject{{u"freeModelId"_qs, 1}}}, {u"totalPeriods"_qs, 5},
                              {u"betCount"_qs, 5}};
        const QString task = _backend->call("POST", u"/api/ai/generate"_qs, job, _owner)
                                 .body[u"data"_qs][u"taskId"_qs].toString();
        QVERIFY(!task.isEmpty());
        // Each poll assigns the planner id from result.plannerId; the loop stops once it is
        // positive, or fails after 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            (_aiPlanner = qint64(_backend->call("GET", u"/api/ai/generate/"_qs + task, {}, _owner)
                                     .body[u"data"_qs][u"result"_qs][u"plannerId"_qs].toDouble())) > 0,
            10000);
    }
    void cleanupTestCase() { _backend.reset(); }

    void emissionListOnlyForTheOwner_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("error"); // empty: the list loads
        QTest::newRow("owner") << u"owner"_qs << QString();
        QTest::newRow("other user") << u"stranger"_qs << u"计划师不存在"_qs;
        QTest::newRow("not logged in") << QString() << u"未登录或登录已过期"_qs;
    }
    void emissionListOnlyForTheOwner() {
        QFETCH(QString, who);
        QFETCH(QString, error);
        // Maps the row label to a token; any other label means no token.
        const auto r = emissionsAs(who == u"owner"_qs ? _owner : who == u"stranger"_qs ? _stranger : QString());
        if (error.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.failure().message));
            QVERIFY(!r.value().data.isEmpty());
        } else {
            QVERIFY(!r.ok());
            QCOMPARE(r.failure().message, error);
        }
    }

    void liveEventsOnlyForTheOwner() {
        MemorySecretStore ownerSecrets, strangerSecrets;
        ownerSecrets.values.insert(u"auth_token"_qs, _owner);
        strangerSecrets.values.insert(u"auth_token"_qs, _stranger);
        SocketService mine(_backend->baseUrl(), &ownerSecrets);
        SocketService spy(_backend->baseUrl(), &strangerSecrets);
        QSignalSpy mineVerified(&mine, &SocketService::onPlannerVerified);
        QSignalSpy spyVerified(&spy, &SocketService::onPlannerVerified);
        // Both clients join the lottery before connecting, so both receive its draw events.
        for (SocketService* s : {&mine, &spy}) {
            s->joinLottery(u"TXFFC"_qs);
            s->connectSocket();
        }
        QTRY_VERIFY(mine.isConnected() && spy.isConnected());
        spy.subscribePlanner(_aiPlanner);
        mine.subscribePlanner(_aiPlanner);
        // Both requests have reached the server (it records what each socket sent) before any draw.
        auto subscribed = [&](const SocketService& s) {
            // The backend reports every connected socket with the events it sent; the client's
            // socketId picks out this socket.
            for (const QJsonValue& c : _backend->sockets()[u"data"_qs][u"connected"_qs].toArray()) {
                if (c[u"id"_qs].toString() != s.client()->socketId())
                    continue;
                for (const QJsonValue& e : c[u"events"_qs].toArray())
                    if (e[u"event"_qs].toString() == u"planner:subscribe"_qs)
                        return true;
            }
            return false;
        };
        QTRY_VERIFY(subscribed(mine) && subscribed(spy));

        // Counts only the events for this planner; the bool comparison adds 0 or 1.
        auto heard = [&](const QSignalSpy& s) {
            int n = 0;
            for (const QList<QVariant>& args : s)
                n += args.first().value<PlannerVerifiedEvent>().plannerId == _aiPlanner;
            return n;
        };
        // Up to five draws, 300 ms apart, stopping as soon as the owner has heard the planner.
        for (int i = 0; i < 5 && heard(mineVerified) == 0; ++i) {
            QCOMPARE(_backend->call("POST", u"/__test/draw"_qs, {{u"code"_qs, u"TXFFC"_qs}}).status, 200);
            QTest::qWait(300);
        }
        QVERIFY2(heard(mineVerified) > 0, "the owner hears the AI planner");
        // The stranger did hear other verified events, so hearing none for this planner is not
        // just a silent socket.
        QVERIFY2(spyVerified.count() > 0, "the other client was listening to the lottery");
        QCOMPARE(heard(spyVerified), 0);
    }
};

QTEST_GUILESS_MAIN(TestAiPrivacyLive)
#include "tst_ai_privacy_live.moc"
