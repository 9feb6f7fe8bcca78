/*
 * Runs a single Socket.IO session over QWebSocket through the states Disconnected, Connecting,
 * Open, Connected and Reconnecting. open() starts a transport, and the Engine.IO open packet moves
 * the client to Open. The auth source then supplies the CONNECT data, and the server's CONNECT
 * answer makes the client Connected, after which named events are emitted. Each transport gets a
 * new _generation that the callbacks check, so signals and auth answers from a replaced socket are
 * ignored. Transport errors, ping timeouts and parse errors reconnect after Backoff delays up to
 * _maxAttempts, while a server rejection or disconnect stops the session for good.
 */
#include "net/socketio/socketio_client.h"

#include "net/socketio/frame_codec.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>
#include <QDebug>
#include <QWebSocket>

using namespace SocketIoCodec;

namespace {

QUrl engineUrl(const QUrl& origin) {
    QUrl u = origin;
    // Only https maps to wss; every other scheme, http included, gets ws. The path and query are
    // replaced, so any path or query the origin carries is dropped.
    u.setScheme(origin.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    u.setPath(QStringLiteral("/socket.io/"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    q.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    u.setQuery(q);
    return u;
}

} // namespace

SocketIoClient::SocketIoClient(QUrl origin, AuthSource auth, QObject* parent)
    : QObject(parent), _url(engineUrl(origin)), _auth(std::move(auth)) {
    _pingTimer.setSingleShot(true);
    // A missed ping deadline is treated as a broken transport and leads to a reconnect.
    connect(&_pingTimer, &QTimer::timeout, this, [this] { closeWith(QStringLiteral("ping timeout"), true); });
    _connectTimer.setSingleShot(true);
    connect(&_connectTimer, &QTimer::timeout, this, &SocketIoClient::onConnectTimeout);
    _reconnectTimer.setSingleShot(true);
    connect(&_reconnectTimer, &QTimer::timeout, this, [this] {
        // The check drops the tick if the state has left Reconnecting before the timer fired.
        if (_state == State::Reconnecting)
            startTransport();
    });
}

SocketIoClient::~SocketIoClient() { dropTransport(); }

void SocketIoClient::open() {
    // Calling open() while a session is active does nothing. From Reconnecting or Disconnected it
    // cancels any pending retry and starts over with a fresh back-off.
    if (_state == State::Connected || _state == State::Connecting || _state == State::Open)
        return;
    _reconnectTimer.stop();
    _backoff.reset();
    _state = State::Connecting;
    startTransport();
}

void SocketIoClient::startTransport() {
    dropTransport();
    ++_generation;
    _wasOpen = false;
    // A retry keeps the Reconnecting state until the open packet arrives.
    if (_state != State::Reconnecting)
        _state = State::Connecting;
    _ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    _connectSent = false;
    // The connect timer covers the whole handshake, from opening the WebSocket to the server's
    // CONNECT answer, where it is stopped.
    _connectTimer.start(_connectTimeoutMs);
    const quint64 gen = _generation;
    connect(_ws, &QWebSocket::textMessageReceived, this, [this, gen](const QString& f) {
        if (gen == _generation)
            onText(f);
    });
    connect(_ws, &QWebSocket::binaryMessageReceived, this, [this, gen](const QByteArray&) {
        // The backend never sends binary; treat it as undecodable.
        if (gen == _generation)
            closeWith(QStringLiteral("parse error"), true);
    });
    connect(_ws, &QWebSocket::disconnected, this, [this, gen] {
        if (gen == _generation)
            onTransportClosed();
    });
    _ws->open(_url);
}

void SocketIoClient::onConnectTimeout() {
    if (_state == State::Connected || _state == State::Disconnected)
        return;
    qDebug().noquote() << QStringLiteral("[socket] connect timeout");
    dropTransport();
    Q_EMIT connectError(QJsonValue(QStringLiteral("timeout")));
    scheduleReconnect();
}

void SocketIoClient::dropTransport(bool graceful) {
    _pingTimer.stop();
    _connectTimer.stop();
    if (!_ws)
        return;
    QWebSocket* ws = _ws;
    _ws = nullptr;
    // This client's connections are cut first, so the socket's own disconnected signal cannot
    // reach onTransportClosed and start a second reconnect.
    ws->disconnect(this);
    if (!graceful || ws->state() != QAbstractSocket::ConnectedState) {
        ws->abort();
        ws->deleteLater();
        return;
    }
    // Let queued frames ("41") and the close handshake go out before the socket goes away.
    connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
    QTimer::singleShot(3000, ws, [ws] { ws->abort(); ws->deleteLater(); });
    ws->close();
}

void SocketIoClient::sendFrame(const QString& frame) {
    if (_ws)
        _ws->sendTextMessage(frame);
}

void SocketIoClient::armPingDeadline() {
    _sincePing.start();
    // With the defaults, the deadline is 25000 + 20000 = 45000 ms after the open packet or the
    // last server ping.
    _pingTimer.start(_pingInterval + _pingTimeout);
}

bool SocketIoClient::pingDeadlinePassed() const {
    // Timers fire late after the machine sleeps: check the wall clock too.
    return _sincePing.isValid() && _sincePing.elapsed() > _pingInterval + _pingTimeout;
}

void SocketIoClient::onText(const QString& frame) {
    const auto packet = decodeEngine(frame);
    if (!packet) {
        closeWith(QStringLiteral("transport error"), true);
        return;
    }
    switch (packet->type) {
    case EngineType::Open: {
        const auto info = decodeOpen(packet->data);
        if (!info) {
            closeWith(QStringLiteral("transport error"), true);
            return;
        }
        _engineSid = info->sid;
        _pingInterval = info->pingInterval;
        _pingTimeout = info->pingTimeout;
        _state = State::Open;
        _wasOpen = true;
        armPingDeadline();
        const quint64 gen = _generation;
        // The auth data may arrive later. The generation and state check drop an answer that comes
        // after this transport was replaced or closed.
        _auth(this, [this, gen](const QJsonObject& auth) {
            if (gen != _generation || _state != State::Open)
                return;
            SocketPacket p;
            p.type = SocketType::Connect;
            p.data = auth;
            _connectSent = true;
            sendFrame(encodeEngine(EngineType::Message, encodeSocket(p)));
        });
        return;
    }
    case EngineType::Ping:
        armPingDeadline();
        // Pings come from the server. Each is answered with a pong and also pushes the deadline
        // back.
        sendFrame(encodeEngine(EngineType::Pong));
        return;
    case EngineType::Message:
        onSocketPacket(packet->data);
        return;
    case EngineType::Close:
        closeWith(QStringLiteral("transport close"), true);
        return;
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        return;
    }
}

void SocketIoClient::onSocketPacket(const QString& payload) {
    const auto p = decodeSocket(payload);
    if (!p) {
        closeWith(QStringLiteral("parse error"), true);
        return;
    }
    if (p->nsp != QLatin1String("/"))
        return;
    switch (p->type) {
    case SocketType::Connect:
        // Only the answer to our own CONNECT counts: an early or repeated one would re-run
        // everything that follows a connection (room joins) for nothing.
        if (_state != State::Open || !_connectSent) {
            qDebug().noquote() << QStringLiteral("[socket] unexpected CONNECT ignored");
            return;
        }
        _connectTimer.stop();
        // Only a connection that got this far ends the back-off: a server that opens and then
        // fails every attempt is retried less and less often.
        _backoff.reset();
        // A missing or non-string sid leaves _socketId empty.
        _socketId = p->data.toObject().value(QLatin1String("sid")).toString();
        _state = State::Connected;
        Q_EMIT connected(_socketId);
        return;
    case SocketType::ConnectError: {
        const QJsonValue err = p->data;
        if (!_connectSent) {
            // Nothing was asked yet, so nothing was refused: a failed attempt like any other.
            qDebug().noquote() << QStringLiteral("[socket] CONNECT_ERROR before our CONNECT; retrying");
            dropTransport();
            Q_EMIT connectError(err);
            scheduleReconnect();
            return;
        }
        // Rejected by the server's middleware: one error, the socket closed, no retry.
        _state = State::Disconnected;
        // Disconnected is set so nothing schedules a retry. No disconnected signal is sent,
        // because the session never reached Connected.
        dropTransport(true);
        Q_EMIT connectError(err);
        return;
    }
    case SocketType::Disconnect:
        // A disconnect from the server closes gracefully and does not reconnect.
        closeWith(QStringLiteral("io server disconnect"), false);
        return;
    case SocketType::Event:
    case SocketType::BinaryEvent: {
        QJsonArray a = p->data.toArray();
        // validPayload has already required a non-empty array that starts with a string, so
        // first() always has an element. The name is removed and the rest is passed on as the
        // arguments.
        const QString name = a.first().toString();
        a.removeFirst();
        if (_state == State::Connected)
            Q_EMIT event(name, a);
        return;
    }
    case SocketType::Ack:
    case SocketType::BinaryAck:
        return; // no acks are requested
    }
}

void SocketIoClient::onTransportClosed() {
    // A transport that reached the open packet, or a Connected session, closes through closeWith,
    // so the disconnected signal is sent when it is due.
    if (_wasOpen || _state == State::Connected) {
        closeWith(QStringLiteral("transport close"), true);
        return;
    }
    // The connection never opened: a failed attempt.
    dropTransport();
    Q_EMIT connectError(QJsonValue(QStringLiteral("websocket error")));
    if (_state == State::Disconnected)
        return;
    scheduleReconnect();
}

void SocketIoClient::closeWith(const QString& reason, bool reconnect) {
    const bool wasConnected = _state == State::Connected;
    // A session that ends without a retry closes gracefully so the close handshake can go out; a
    // retry aborts the old socket at once.
    dropTransport(!reconnect);
    _state = reconnect ? State::Reconnecting : State::Disconnected;
    if (wasConnected)
        Q_EMIT disconnected(reason);
    if (reconnect)
        scheduleReconnect();
}

void SocketIoClient::scheduleReconnect() {
    // Once _maxAttempts delays have been handed out, the client stays Disconnected and emits no
    // further signal.
    if (_backoff.attempts() >= _maxAttempts) {
        _state = State::Disconnected;
        return;
    }
    _state = State::Reconnecting;
    const int delay = _backoff.duration();
    // The reported count already includes this attempt, so the first retry reports 1.
    Q_EMIT reconnectScheduled(_backoff.attempts(), delay);
    _reconnectTimer.start(delay);
}

void SocketIoClient::disconnect() {
    _reconnectTimer.stop();
    const bool wasConnected = _state == State::Connected;
    if (_ws && (_state == State::Connected || _state == State::Open))
        sendFrame(encodeEngine(EngineType::Message, encodeSocket(SocketPacket{SocketType::Disconnect, QStringLiteral("/"), {}, 0, QJsonValue(QJsonValue::Undefined)})));
    dropTransport(true);
    _state = State::Disconnected;
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

bool SocketIoClient::emitEvent(const QString& name, const QJsonArray& args) {
    if (_state != State::Connected)
        return false;
    // A session past its ping deadline is closed and reconnected instead of being written to, and
    // false tells the caller nothing was sent.
    if (pingDeadlinePassed()) {
        closeWith(QStringLiteral("ping timeout"), true);
        return false;
    }
    QJsonArray a = args;
    a.prepend(name);
    SocketPacket p;
    p.type = SocketType::Event;
    p.data = a;
    // For example, emitEvent("lottery:join", {"x"}) sends the frame 42["lottery:join","x"].
    sendFrame(encodeEngine(EngineType::Message, encodeSocket(p)));
    return true;
}
