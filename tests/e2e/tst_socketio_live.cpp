/*
 * End-to-end checks of SocketIoClient and SocketService against a real backend process. The
 * backend is started with a 300 ms ping interval, a 200 ms ping timeout and no automatic draws,
 * and one login token is shared by every case. The anonymous-namespace helpers read the server's
 * own list of connected sockets from BackendProcess::sockets(). Test-only HTTP routes
 * (/__test/emit, /__test/sockets/raw, drop, disconnect) make the server push events or raw frames,
 * or cut a socket. cleanup() waits for the server to list zero sockets, so a case that leaves its
 * client connected makes that wait fail.
 */
#include "backend_process.h"
#include "memory_secret_store.h"
#include "net/socket_service.h"
#include "net/socketio/socketio_client.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace {

// The server's view of one socket: rooms and the events it received.
QJsonObject serverSocket(BackendProcess& b, const QString& id) {
    // Walks data.connected from the server's socket list. It returns an empty object when the id
    // is not listed, which callers use to see that a socket is gone.
    for (const QJsonValue& s : b.sockets().value(u"data"_qs).toObject().value(u"connected"_qs).toArray())
        if (s.toObject().value(u"id"_qs).toString() == id)
            return s.toObject();
    return {};
}

// Gives an empty list for a socket object without rooms, such as the empty object returned for an
// unknown id.
QStringList rooms(const QJsonObject& s) {
    QStringList out;
    for (const QJsonValue& r : s.value(u"rooms"_qs).toArray())
        out << r.toString();
    return out;
}

// Each event becomes "name firstArg", so {event: "lottery:join", args: ["QQFFC"]} gives
// "lottery:join QQFFC". Any arguments after the first are dropped.
QStringList eventsOf(const QJsonObject& s) {
    QStringList out;
    for (const QJsonValue& e : s.value(u"events"_qs).toArray()) {
        const QJsonObject o = e.toObject();
        out << o.value(u"event"_qs).toString() + u" "_qs + o.value(u"args"_qs).toArray().first().toVariant().toString();
    }
    return out;
}

// The number of sockets the server currently lists under data.connected.
int connectedCount(BackendProcess& b) {
    return int(b.sockets().value(u"data"_qs).toObject().value(u"connected"_qs).toArray().size());
}

// The lambda captures the pointer, not the string, so a later change to the pointee is what the
// next connect sends, as rejectedTokenGivesOneErrorAndNoRetry relies on. The string must outlive
// the client. The callback answers at once with {"token": value}.
SocketIoClient::AuthSource tokenSource(QString* token) {
    return [token](QObject*, std::function<void(const QJsonObject&)> done) { done({{u"token"_qs, *token}}); };
}

} // namespace

class TestSocketIoLive : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendProcess> _backend;
    // Filled once by initTestCase and reused by each case that authenticates.
    QString _token;

private Q_SLOTS:
    void initTestCase() {
        // The short ping settings let heartbeat cases finish within about a second. --no-auto-draw
        // keeps the server from drawing on its own.
        _backend = std::make_unique<BackendProcess>(QStringList{u"--ping-interval"_qs, u"300"_qs, u"--ping-timeout"_qs,
                                                                u"200"_qs, u"--no-auto-draw"_qs});
        QVERIFY(_backend->start());
        // Every authenticated case uses this token, so an empty one stops the run here.
        _token = _backend->login(u"socketuser"_qs, u"secret123"_qs);
        QVERIFY(!_token.isEmpty());
    }
    void cleanupTestCase() { _backend.reset(); }
    void cleanup() {
        // Each case starts with no client connected.
        QTRY_COMPARE_WITH_TIMEOUT(connectedCount(*_backend), 0, 5000);
    }

    // Checks that auth reaches the server (username), that the socket id is not the engine session
    // id, and that a payload with false, Japanese, German umlauts, a float and a null inside
    // nested arrays arrives unchanged.
    void connectsWithAuthAndKeepsPayloadsIntact() {
        SocketIoClient c(_backend->baseUrl(), tokenSource(&_token));
        QSignalSpy connected(&c, &SocketIoClient::connected);
        QSignalSpy events(&c, &SocketIoClient::event);
        c.open();
        QTRY_COMPARE(connected.count(), 1);
        QVERIFY(!c.socketId().isEmpty());
        QVERIFY(c.socketId() != c.engineSid());
        QCOMPARE(serverSocket(*_backend, c.socketId()).value(u"username"_qs).toString(), u"socketuser"_qs);

        const QJsonObject payload{{u"f"_qs, false},
                                  {u"jp"_qs, u"てすと"_qs},
                                  {u"de"_qs, u"Ä ä Ü ü ß"_qs},
                                  {u"nested"_qs, QJsonObject{{u"a"_qs, QJsonArray{1, 2.5, QJsonValue()}}}}};
        _backend->call("POST", u"/__test/emit"_qs, {{u"event"_qs, u"probe"_qs}, {u"payload"_qs, payload},
                                                    {u"socketId"_qs, c.socketId()}});
        QTRY_VERIFY(!events.isEmpty());
        QCOMPARE(events.last().at(0).toString(), u"probe"_qs);
        // The event signal's second argument is the argument array, and the payload is its first
        // element.
        QCOMPARE(events.last().at(1).toJsonArray().first().toObject(), payload);

        // Idle for several ping intervals: the client answers pings and stays up.
        QSignalSpy gone(&c, &SocketIoClient::disconnected);
        // 1200 ms is four 300 ms ping intervals. Missing any pong would exceed the 200 ms timeout
        // and emit disconnected.
        QTest::qWait(1200);
        QCOMPARE(gone.count(), 0);

        // Frames with an ack id parse.
        _backend->call("POST", u"/__test/sockets/raw"_qs, {{u"frame"_qs, u"420[\"q\",1]"_qs}, {u"socketId"_qs, c.socketId()}});
        QTRY_COMPARE(events.last().at(0).toString(), u"q"_qs);
        QCOMPARE(gone.count(), 0);
        c.disconnect();
    }

    // A refused token must give exactly one connectError carrying the server's message. There must
    // be no automatic retry, but a later manual open with a good token must still connect.
    void rejectedTokenGivesOneErrorAndNoRetry() {
        QString bad = u"nope"_qs;
        SocketIoClient c(_backend->baseUrl(), tokenSource(&bad));
        // Short delays, so any retry would show up well inside the 600 ms wait below.
        c.setBackoff(Backoff(50, 100));
        QSignalSpy errors(&c, &SocketIoClient::connectError);
        QSignalSpy connected(&c, &SocketIoClient::connected);
        c.open();
        QTRY_COMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().value<QJsonValue>().toObject().value(u"message"_qs).toString(), u"not authorized"_qs);
        QTest::qWait(600);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(c.state(), SocketIoClient::State::Disconnected);
        QCOMPARE(connectedCount(*_backend), 0); // the client closed its WebSocket
        // tokenSource holds &bad, so this changes the token sent by the next open().
        bad = _token;                            // a later connect with a good token works
        c.open();
        QTRY_COMPARE(connected.count(), 1);
        c.disconnect();
    }

    // Nothing listens on loopback port 1, so each attempt fails and the client keeps scheduling
    // reconnects with growing delays.
    void unreachableServerRetriesWithGrowingDelays() {
        BackendProcess nothing;
        SocketIoClient c(QUrl(u"http://127.0.0.1:1"_qs), tokenSource(&_token));
        c.setBackoff(Backoff(40, 400, 0.5));
        QSignalSpy errors(&c, &SocketIoClient::connectError);
        QSignalSpy scheduled(&c, &SocketIoClient::reconnectScheduled);
        c.open();
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 4, 5000);
        QVERIFY(scheduled.count() >= 3);
        // at(2) is the third scheduled reconnect, and its second argument is compared as the delay
        // in ms. Base 40 doubled twice is 160, and the 0.5 jitter gives a lower bound of 80.
        QVERIFY(scheduled.at(2).at(1).toInt() >= 80); // attempt 3: base 160 ± 50 %
        c.disconnect();
    }

    // SocketService reads the token from the secret store under auth_token. After the server drops
    // the transport, the client must reconnect under a new socket id and rejoin the same lottery
    // room without being asked.
    void droppedConnectionReconnectsAndRejoins() {
        MemorySecretStore secrets;
        secrets.values.insert(u"auth_token"_qs, _token);
        SocketService service(_backend->baseUrl(), &secrets);
        service.connectSocket();
        QTRY_VERIFY(service.isConnected());
        // Set after connecting, so it governs the reconnect that follows the drop.
        service.client()->setBackoff(Backoff(50, 200));
        service.joinLottery(u"TXFFC"_qs);
        const QString first = service.client()->socketId();
        QTRY_VERIFY(rooms(serverSocket(*_backend, first)).contains(u"lottery:TXFFC"_qs));

        QSignalSpy gone(service.client(), &SocketIoClient::disconnected);
        _backend->call("POST", u"/__test/sockets/drop"_qs, {{u"socketId"_qs, first}});
        QTRY_COMPARE(gone.count(), 1);
        QCOMPARE(gone.first().first().toString(), u"transport close"_qs);
        QTRY_VERIFY(service.isConnected());
        const QString second = service.client()->socketId();
        QVERIFY(second != first);
        // The rejoin happens on the new socket id, and the room name keeps its lottery: prefix.
        QTRY_VERIFY(rooms(serverSocket(*_backend, second)).contains(u"lottery:TXFFC"_qs));
        service.disconnectSocket();
    }

    // A join made while disconnected is kept and sent on connect. Joining the current room again
    // sends nothing, and a different code leaves the old room first. disconnectSocket forgets the
    // room. subscribePlanner only reaches the server while connected.
    void joinRules() {
        MemorySecretStore secrets;
        secrets.values.insert(u"auth_token"_qs, _token);
        SocketService service(_backend->baseUrl(), &secrets);
        service.joinLottery(u"QQFFC"_qs); // while disconnected: remembered
        service.connectSocket();
        QTRY_VERIFY(service.isConnected());
        const QString id = service.client()->socketId();
        QTRY_VERIFY(rooms(serverSocket(*_backend, id)).contains(u"lottery:QQFFC"_qs));
        service.joinLottery(u"QQFFC"_qs); // already there: nothing sent
        service.joinLottery(u"TXFFC"_qs); // leave, then join
        QTRY_VERIFY(rooms(serverSocket(*_backend, id)).contains(u"lottery:TXFFC"_qs));
        // The exact event list proves the repeated QQFFC join sent no second lottery:join.
        QCOMPARE(eventsOf(serverSocket(*_backend, id)),
                 (QStringList{u"lottery:join QQFFC"_qs, u"lottery:leave QQFFC"_qs, u"lottery:join TXFFC"_qs}));
        QVERIFY(!rooms(serverSocket(*_backend, id)).contains(u"lottery:QQFFC"_qs));

        // disconnect then connect: no room until joinLottery is called again.
        service.disconnectSocket();
        // disconnectSocket clears the remembered lottery code, so nothing is rejoined on the next
        // connect.
        QVERIFY(!service.currentLotteryCode());
        service.connectSocket();
        QTRY_VERIFY(service.isConnected());
        // Gives any stray join time to reach the server before the empty event list is checked.
        QTest::qWait(200);
        const QJsonObject again = serverSocket(*_backend, service.client()->socketId());
        QVERIFY(eventsOf(again).isEmpty());
        service.subscribePlanner(5);
        QTRY_VERIFY(rooms(serverSocket(*_backend, service.client()->socketId())).contains(u"planner:5"_qs));
        service.disconnectSocket();
        service.subscribePlanner(6); // disconnected: not sent, not queued
    }

    // With no auth_token in the store, connectSocket creates no client at all, and the server
    // never sees a socket.
    void noTokenMeansNoConnection() {
        MemorySecretStore secrets;
        SocketService service(_backend->baseUrl(), &secrets);
        service.connectSocket();
        QTest::qWait(300);
        QVERIFY(!service.client());
        QCOMPARE(connectedCount(*_backend), 0);
    }

    // Each manual cycle must give exactly one disconnected with reason "io client disconnect". An
    // open, disconnect, open sequence must end with one live connection, and automatic reconnect
    // must still work afterwards.
    void manualCyclesGiveOneDisconnectEach() {
        SocketIoClient c(_backend->baseUrl(), tokenSource(&_token));
        c.setBackoff(Backoff(50, 200));
        QSignalSpy connected(&c, &SocketIoClient::connected);
        QSignalSpy gone(&c, &SocketIoClient::disconnected);
        for (int i = 1; i <= 3; ++i) {
            c.open();
            QTRY_COMPARE(connected.count(), i);
            c.disconnect();
            // QCOMPARE rather than QTRY: disconnected must already have been emitted when
            // disconnect() returns.
            QCOMPARE(gone.count(), i);
            QCOMPARE(gone.last().first().toString(), u"io client disconnect"_qs);
        }
        c.open();
        c.disconnect();
        c.open(); // back to back
        QTRY_COMPARE(connected.count(), 4);
        // The server saw a clean leave for the first cycles.
        QTRY_COMPARE(connectedCount(*_backend), 1);
        _backend->call("POST", u"/__test/sockets/drop"_qs, {{u"socketId"_qs, c.socketId()}});
        QTRY_COMPARE(connected.count(), 5); // automatic reconnect still works
        c.disconnect();
    }

    // Each row is a raw frame the server sends and the disconnect reason the client must report.
    // The "9" row uses an engine packet type outside the protocol's range.
    void brokenFramesReconnect_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("reason");
        QTest::newRow("decode failure") << u"42[\"connect\"]"_qs << u"parse error"_qs;
        QTest::newRow("bad socket packet") << u"42{}"_qs << u"parse error"_qs;
        QTest::newRow("unknown engine packet") << u"9"_qs << u"transport error"_qs;
    }
    // A broken frame closes the socket with the row's reason. The client then reconnects under a
    // new id, and the server stops listing the old one.
    void brokenFramesReconnect() {
        QFETCH(QString, frame);
        QFETCH(QString, reason);
        SocketIoClient c(_backend->baseUrl(), tokenSource(&_token));
        c.setBackoff(Backoff(50, 200));
        QSignalSpy connected(&c, &SocketIoClient::connected);
        QSignalSpy gone(&c, &SocketIoClient::disconnected);
        c.open();
        QTRY_COMPARE(connected.count(), 1);
        const QString first = c.socketId();
        _backend->call("POST", u"/__test/sockets/raw"_qs, {{u"frame"_qs, frame}, {u"socketId"_qs, first}});
        QTRY_COMPARE(gone.count(), 1);
        QCOMPARE(gone.first().first().toString(), reason);
        QTRY_COMPARE(connected.count(), 2);
        QVERIFY(c.socketId() != first);
        QTRY_VERIFY(serverSocket(*_backend, first).isEmpty()); // the old socket is closed
        c.disconnect();
    }

    // A server-side disconnect reports "io server disconnect". No reconnect follows within 500 ms,
    // even with a 50–100 ms backoff, and the client stays Disconnected.
    void serverDisconnectIsFinal() {
        SocketIoClient c(_backend->baseUrl(), tokenSource(&_token));
        c.setBackoff(Backoff(50, 100));
        QSignalSpy connected(&c, &SocketIoClient::connected);
        QSignalSpy gone(&c, &SocketIoClient::disconnected);
        c.open();
        QTRY_COMPARE(connected.count(), 1);
        _backend->call("POST", u"/__test/sockets/disconnect"_qs, {{u"socketId"_qs, c.socketId()}});
        QTRY_COMPARE(gone.count(), 1);
        QCOMPARE(gone.first().first().toString(), u"io server disconnect"_qs);
        QTest::qWait(500);
        QCOMPARE(connected.count(), 1);
        QCOMPARE(c.state(), SocketIoClient::State::Disconnected);
    }

    // SIGSTOP freezes the backend so no pings arrive. With a 300 ms interval and a 200 ms timeout
    // the client gives up with "ping timeout". After SIGCONT it must reconnect on its own within
    // 10 s. This relies on POSIX signals.
    void heartbeatTimesOutWhileServerStopped() {
        SocketIoClient c(_backend->baseUrl(), tokenSource(&_token));
        c.setBackoff(Backoff(100, 300));
        QSignalSpy connected(&c, &SocketIoClient::connected);
        QSignalSpy gone(&c, &SocketIoClient::disconnected);
        c.open();
        QTRY_COMPARE(connected.count(), 1);
        ::kill(pid_t(_backend->pid()), SIGSTOP);
        QTRY_COMPARE_WITH_TIMEOUT(gone.count(), 1, 3000);
        QCOMPARE(gone.first().first().toString(), u"ping timeout"_qs);
        ::kill(pid_t(_backend->pid()), SIGCONT);
        QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 10000);
        c.disconnect();
    }

    // Four pushes go out: a valid verified object, a string payload, an object whose plannerId is
    // a string, and one emit. The expected counts of one emit and two verified mean the string
    // payload still yields an event, while the string plannerId object is dropped.
    void serviceFeedsPlannerEvents() {
        MemorySecretStore secrets;
        secrets.values.insert(u"auth_token"_qs, _token);
        SocketService service(_backend->baseUrl(), &secrets);
        QSignalSpy emits(&service, &SocketService::onPlannerEmit);
        QSignalSpy verified(&service, &SocketService::onPlannerVerified);
        service.connectSocket();
        QTRY_VERIFY(service.isConnected());
        const QString id = service.client()->socketId();
        // Sends one event with the given payload to this client's socket through the test emit
        // route.
        auto push = [&](const char* event, const QJsonValue& payload) {
            _backend->call("POST", u"/__test/emit"_qs,
                           {{u"event"_qs, QString::fromLatin1(event)}, {u"payload"_qs, payload}, {u"socketId"_qs, id}});
        };
        push("planner:verified", QJsonObject{{u"plannerId"_qs, 12}, {u"isHit"_qs, true}});
        push("planner:verified", u"not an object"_qs);
        push("planner:verified", QJsonObject{{u"plannerId"_qs, u"12"_qs}}); // dropped
        push("planner:emit", QJsonObject{{u"plannerId"_qs, 3}, {u"emission"_qs, QJsonObject{{u"issue"_qs, u"x"_qs}}}});
        QTRY_COMPARE(emits.count(), 1);
        QTRY_COMPARE(verified.count(), 2);
        const auto v0 = verified.at(0).first().value<PlannerVerifiedEvent>();
        QCOMPARE(v0.plannerId, 12);
        // The payload has no status field, and the event is expected to carry inProgress.
        QCOMPARE(v0.status, u"inProgress"_qs);
        QVERIFY(v0.isHit);
        // The second verified signal comes from the "not an object" push, read with plannerId 0.
        QCOMPARE(verified.at(1).first().value<PlannerVerifiedEvent>().plannerId, 0);
        QCOMPARE(emits.first().first().value<PlannerEmitEvent>().emission.value(u"issue"_qs).toString(), u"x"_qs);
        QVERIFY(service.isConnected()); // bad payloads never drop the connection
        service.disconnectSocket();
    }
};

// Lets QVariant hold these event types, so the spies' arguments can be read back with
// value<...>().
Q_DECLARE_METATYPE(PlannerVerifiedEvent)
Q_DECLARE_METATYPE(PlannerEmitEvent)

QTEST_GUILESS_MAIN(TestSocketIoLive)
#include "tst_socketio_live.moc"
