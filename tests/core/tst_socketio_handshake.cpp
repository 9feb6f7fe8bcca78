/*
 * Drives SocketIoClient against a local QWebSocketServer that each test scripts. It pins the
 * handshake rules: a connect timeout followed by a retry, accepting only the first CONNECT reply
 * after the client's own CONNECT, and retrying CONNECT_ERROR packets that arrive too early. Peer
 * records every accepted socket and text frame, and its onOpen and onText hooks send the scripted
 * frames. QSignalSpy counts the client's connected, connectError and reconnectScheduled signals.
 */
#include "net/socketio/socketio_client.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// A WebSocket peer that answers the way a test scripts it, and counts what it is sent.
struct Peer {
    QWebSocketServer server{QStringLiteral("peer"), QWebSocketServer::NonSecureMode};
    QList<QWebSocket*> sockets;
    QStringList received;
    std::function<void(QWebSocket*)> onOpen;
    std::function<void(QWebSocket*, const QString&)> onText;

    Peer() {
        // Port 0 lets the OS pick a free port, which url() reads back.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            // Drain all pending connections, since one signal may cover several.
            while (QWebSocket* s = server.nextPendingConnection()) {
                s->setParent(&server); // the server hands them out unowned
                sockets << s;
                QObject::connect(s, &QWebSocket::textMessageReceived, s, [this, s](const QString& t) {
                    received << t;
                    if (onText)
                        onText(s, t);
                });
                // onOpen runs after the socket is recorded, so a hook's count of peer.sockets
                // includes the current one.
                if (onOpen)
                    onOpen(s);
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }
};

// An Engine.IO OPEN packet (type 0) with a sid, 25 s and 20 s ping timings, and no upgrades.
const QString kOpen = QStringLiteral(R"(0{"sid":"e1","upgrades":[],"pingInterval":25000,"pingTimeout":20000})");

SocketIoClient::AuthSource noAuth() {
    // Completes at once with an empty auth object.
    return [](QObject*, std::function<void(const QJsonObject&)> done) { done(QJsonObject{}); };
}

} // namespace

class TestSocketIoHandshake : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sockets the client dropped are deleted later: let that happen inside each test.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void silentServerIsRetriedAfterTheTimeout_data() {
        QTest::addColumn<bool>("engineOpens");
        QTest::newRow("silent after accepting") << false;
        QTest::newRow("engine open but no namespace answer") << true;
    }
    void silentServerIsRetriedAfterTheTimeout() {
        QFETCH(bool, engineOpens);
        Peer peer;
        if (engineOpens)
            peer.onOpen = [](QWebSocket* s) { s->sendTextMessage(kOpen); };
        SocketIoClient client(peer.url(), noAuth());
        // A 300 ms connect timeout and a 50..100 ms back-off keep the retry well inside the 3 s
        // wait.
        client.setConnectTimeout(300);
        client.setBackoff(Backoff(50, 100));
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QSignalSpy retries(&client, &SocketIoClient::reconnectScheduled);
        client.open();
        // A second accepted socket means the client gave up on the first and dialled again.
        QTRY_VERIFY_WITH_TIMEOUT(peer.sockets.size() >= 2, 3000); // a second attempt came
        QVERIFY(errors.size() >= 1);
        // The error payload for a timeout is the string "timeout".
        QCOMPARE(errors.first().first().toJsonValue().toString(), QStringLiteral("timeout"));
        QVERIFY(retries.size() >= 1);
        QVERIFY(!client.isConnected());
    }

    void onlyTheAnswerToOurConnectCounts() {
        Peer peer;
        // An early CONNECT before the engine is open, then after our CONNECT the answer twice.
        peer.onOpen = [](QWebSocket* s) {
            // This "40" arrives before the OPEN packet and answers nothing the client sent, so it
            // must not complete the connection.
            s->sendTextMessage(QStringLiteral(R"(40{"sid":"early"})"));
            s->sendTextMessage(kOpen);
        };
        peer.onText = [](QWebSocket* s, const QString& t) {
            if (t.startsWith(QStringLiteral("40"))) {
                // Two answers to one CONNECT, of which only the first may count.
                s->sendTextMessage(QStringLiteral(R"(40{"sid":"s1"})"));
                s->sendTextMessage(QStringLiteral(R"(40{"sid":"s2"})"));
            }
        };
        SocketIoClient client(peer.url(), noAuth());
        QSignalSpy connected(&client, &SocketIoClient::connected);
        client.open();
        QTRY_COMPARE(connected.size(), 1);
        // Give any second connected signal time to arrive.
        QTest::qWait(200);
        QCOMPARE(connected.size(), 1);
        QCOMPARE(connected.first().first().toString(), QStringLiteral("s1"));
        QCOMPARE(client.socketId(), QStringLiteral("s1"));
    }

    // A CONNECT_ERROR before the client's own CONNECT refuses nothing: the attempt is retried.
    void earlyConnectErrorIsRetried_data() {
        QTest::addColumn<bool>("whileReadingToken"); // else before the engine opens
        QTest::addColumn<bool>("everyAttempt");
        QTest::newRow("before the engine opens") << false << false;
        QTest::newRow("while the token is read") << true << false;
        QTest::newRow("every attempt, with a growing back-off") << false << true;
    }
    void earlyConnectErrorIsRetried() {
        QFETCH(bool, whileReadingToken);
        QFETCH(bool, everyAttempt);
        const QString early = QStringLiteral(R"(44{"message":"early"})");
        Peer peer;
        peer.onOpen = [&](QWebSocket* s) {
            // A count of 1 means the first attempt; with everyAttempt, every attempt is refused.
            const bool refuse = everyAttempt || peer.sockets.size() == 1;
            if (refuse && !whileReadingToken)
                s->sendTextMessage(early);
            s->sendTextMessage(kOpen);
            if (refuse && whileReadingToken)
                s->sendTextMessage(early);
        };
        peer.onText = [](QWebSocket* s, const QString& t) {
            if (t.startsWith(QStringLiteral("40")))
                s->sendTextMessage(QStringLiteral(R"(40{"sid":"s1"})"));
        };
        SocketIoClient client(peer.url(), [](QObject* ctx, std::function<void(const QJsonObject&)> done) {
            // The token arrives 100 ms late, so an error can land while it is still being read.
            QTimer::singleShot(100, ctx, [done] { done(QJsonObject{}); }); // the token takes a moment
        });
        // Zero jitter makes the delays exact: 50, 100 and 200 ms.
        client.setBackoff(Backoff(50, 1000, 0.0));
        QSignalSpy connected(&client, &SocketIoClient::connected);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QSignalSpy retries(&client, &SocketIoClient::reconnectScheduled);
        client.open();
        if (everyAttempt) {
            QTRY_VERIFY_WITH_TIMEOUT(retries.size() >= 3, 3000);
            QCOMPARE(connected.size(), 0);
            for (int i = 0; i < 3; ++i) {
                // reconnectScheduled carries the attempt number from 1 and the delay 50 <<
                // (attempt − 1).
                QCOMPARE(retries.at(i).at(0).toInt(), i + 1);
                QCOMPARE(retries.at(i).at(1).toInt(), 50 << i);
            }
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 3000);
        // Exactly two sockets: the refused first attempt and the retry that succeeded.
        QCOMPARE(peer.sockets.size(), 2);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toJsonValue().toObject().value(u"message"_qs).toString(), u"early"_qs);
        QCOMPARE(retries.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoHandshake)
#include "tst_socketio_handshake.moc"
