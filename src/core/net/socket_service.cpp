/*
 * Keeps one SocketIoClient for the live channel, built only once a stored token is found. It turns
 * the client's connection signals into connectedChanged and its named events into typed planner
 * and draw signals. It remembers the joined lottery room so the room is joined again after each
 * reconnect, while planner subscriptions are sent only over a live connection and are not
 * remembered. _connectSerial ties each asynchronous token read to the connect call that started
 * it.
 */
#include "net/socket_service.h"

#include "net/json_read.h"
#include "net/socketio/socketio_client.h"
#include "platform/secret_store.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

// Diagnostics of the live channel go to debug builds only.
#ifdef NDEBUG
#define SOCKET_DIAG(text) static_cast<void>(0)
#else
// In builds with NDEBUG the argument is dropped without being evaluated, so the string building in
// each call costs nothing there.
#define SOCKET_DIAG(text) qDebug().noquote() << QStringLiteral("[Socket] ") + (text)
#endif

namespace {
const QString kTokenKey = QStringLiteral("auth_token");

} // namespace

SocketService::SocketService(QUrl origin, SecretStore* secrets, QObject* parent)
    : QObject(parent), _origin(std::move(origin)), _secrets(secrets) {}

SocketService::~SocketService() = default;

void SocketService::setConnected(bool c) {
    // A repeated state emits nothing, so the client's disconnected and connectError handlers and
    // disconnectSocket can all report false without duplicate signals.
    if (c == _isConnected)
        return;
    _isConnected = c;
    Q_EMIT connectedChanged(c);
}

void SocketService::connectSocket() {
    if (_socket && _socket->isConnected())
        return;
    const quint64 serial = ++_connectSerial;
    _secrets->read(kTokenKey, this, [this, serial](const SecretRead& r) {
        if (serial != _connectSerial)
            return; // a newer connect or a disconnect came meanwhile
        const QString token = r.value.value_or(QString());
        // An absent or empty token ends the attempt quietly: no client is built and no signal is
        // sent.
        if (token.isEmpty())
            return;
        SOCKET_DIAG(QStringLiteral("token 长度=") + QString::number(token.size()) + QStringLiteral("，准备连接"));
        if (_socket) {
            // The old client's connections to this service are cut first, so the disconnected
            // signal raised by its own disconnect() does not reach setConnected. That call then
            // closes it, and deleteLater frees it.
            QObject::disconnect(_socket, nullptr, this, nullptr);
            _socket->disconnect();
            _socket->deleteLater();
        }
        // Captures the store rather than this; the client calls this source itself on each
        // connection attempt.
        SecretStore* secrets = _secrets;
        _socket = new SocketIoClient(_origin, [secrets](QObject* ctx, std::function<void(const QJsonObject&)> done) {
            // The token is read again for every CONNECT, so a new login is picked up.
            secrets->read(kTokenKey, ctx, [done](const SecretRead& t) {
                done(QJsonObject{{QStringLiteral("token"), t.value.value_or(QString())}});
            });
        }, this);
        connect(_socket, &SocketIoClient::connected, this, [this](const QString& sid) {
            SOCKET_DIAG(QStringLiteral("connected sid=") + sid);
            setConnected(true);
            // A room recorded while offline, or joined before a reconnect, is joined again on
            // every connected signal.
            if (_currentLotteryCode) {
                _socket->emitEvent(QStringLiteral("lottery:join"), {*_currentLotteryCode});
                SOCKET_DIAG(QStringLiteral("重新加入 lottery:") + *_currentLotteryCode);
            }
        });
        connect(_socket, &SocketIoClient::disconnected, this, [this](const QString& reason) {
            SOCKET_DIAG(QStringLiteral("disconnected: ") + reason);
            setConnected(false);
        });
        connect(_socket, &SocketIoClient::connectError, this, [this](const QJsonValue& err) {
            SOCKET_DIAG(QStringLiteral("connect_error: ") + JsonRead::text(err));
            Q_UNUSED(err);
            setConnected(false);
        });
        connect(_socket, &SocketIoClient::event, this, &SocketService::handleEvent);
        _socket->open();
    });
}

void SocketService::handleEvent(const QString& name, const QJsonArray& args) {
    // Only the first argument is read. With no arguments the payload is undefined, and each
    // fromPayload sees an empty object. Event names other than the four below are ignored.
    const QJsonValue payload = args.isEmpty() ? QJsonValue() : args.first();
    if (name == QLatin1String("planner:emit")) {
        if (auto e = PlannerEmitEvent::fromPayload(payload))
            Q_EMIT onPlannerEmit(*e);
        else
            SOCKET_DIAG(QStringLiteral("解析 planner:emit 失败: ") + JsonRead::text(payload));
    } else if (name == QLatin1String("planner:verified")) {
        if (auto e = PlannerVerifiedEvent::fromPayload(payload))
            Q_EMIT onPlannerVerified(*e);
        else
            SOCKET_DIAG(QStringLiteral("解析 planner:verified 失败: ") + JsonRead::text(payload));
    } else if (name == QLatin1String("lottery:draw")) {
        if (auto e = LotteryDrawEvent::fromPayload(payload))
            Q_EMIT onLotteryDraw(*e);
        else
            SOCKET_DIAG(QStringLiteral("解析 lottery:draw 失败: ") + JsonRead::text(payload));
    } else if (name == QLatin1String("connected")) {
        SOCKET_DIAG(QStringLiteral("server-connected: ") + JsonRead::text(payload));
    }
}

void SocketService::disconnectSocket() {
    ++_connectSerial;
    // Once the room is forgotten, a later connectSocket does not rejoin it until joinLottery is
    // called again.
    _currentLotteryCode.reset();
    if (_socket) {
        _socket->disconnect();
        _socket->deleteLater();
        _socket = nullptr;
    }
    setConnected(false);
}

void SocketService::joinLottery(const QString& code) {
    if (code.isEmpty())
        return;
    const bool connected = _socket && _socket->isConnected();
    // When there is no live connection, even the same code is stored again and left for the
    // connected handler to join. The old room is left only over a live connection.
    if (_currentLotteryCode == code && connected)
        return;
    if (_currentLotteryCode && connected)
        _socket->emitEvent(QStringLiteral("lottery:leave"), {*_currentLotteryCode});
    _currentLotteryCode = code;
    if (connected) {
        _socket->emitEvent(QStringLiteral("lottery:join"), {code});
        SOCKET_DIAG(QStringLiteral("emit lottery:join ") + code);
    } else {
        SOCKET_DIAG(QStringLiteral("socket 未连接，记下房间=") + code + QStringLiteral(" 等连接后再 join"));
    }
}

void SocketService::subscribePlanner(qint64 id) {
    // Without a live connection the request is dropped, not queued, so it has to be sent again
    // once connected.
    if (_socket && _socket->isConnected())
        _socket->emitEvent(QStringLiteral("planner:subscribe"), {id});
}

void SocketService::unsubscribePlanner(qint64 id) {
    if (_socket && _socket->isConnected())
        _socket->emitEvent(QStringLiteral("planner:unsubscribe"), {id});
}
