#pragma once
#include "net/socketio/backoff.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QWebSocket;

// A Socket.IO v5 client over WebSocket only (Engine.IO v4), namespace "/".
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    // Supplies the CONNECT auth payload; asked again for every connection.
    using AuthSource = std::function<void(QObject* context, std::function<void(const QJsonObject&)> done)>;

    enum class State { Disconnected, Connecting, Open, Connected, Reconnecting };

    SocketIoClient(QUrl origin, AuthSource auth, QObject* parent = nullptr);
    ~SocketIoClient() override;

    void setBackoff(const Backoff& b) { _backoff = b; }
    void setReconnectionAttempts(int n) { _maxAttempts = n; }
    // From opening the socket until the namespace CONNECT; a silent server then counts as a
    // failed attempt and the back-off retries.
    void setConnectTimeout(int ms) { _connectTimeoutMs = ms; }

    void open();        // connect (also after a manual disconnect)
    void disconnect();  // clean leave: "41", close; no automatic reconnect
    bool emitEvent(const QString& name, const QJsonArray& args = {});

    State state() const { return _state; }
    bool isConnected() const { return _state == State::Connected; }
    QString socketId() const { return _socketId; }
    QString engineSid() const { return _engineSid; }

Q_SIGNALS:
    void connected(const QString& socketId);
    void disconnected(const QString& reason);
    void connectError(const QJsonValue& error); // server rejection, or a failed attempt
    void event(const QString& name, const QJsonArray& args);
    void reconnectScheduled(int attempt, int delayMs);

private:
    void startTransport();
    void onConnectTimeout();
    void onText(const QString& frame);
    void onSocketPacket(const QString& payload);
    void onTransportClosed();
    void sendFrame(const QString& frame);
    void armPingDeadline();
    bool pingDeadlinePassed() const;
    // Ends the connection; reconnects unless `reason` is one that must not.
    void closeWith(const QString& reason, bool reconnect);
    void scheduleReconnect();
    void dropTransport(bool graceful = false);

    QUrl _url;
    AuthSource _auth;
    QWebSocket* _ws = nullptr;
    State _state = State::Disconnected;
    QString _socketId;
    QString _engineSid;
    int _pingInterval = 25000;
    int _pingTimeout = 20000;
    QTimer _pingTimer;
    QElapsedTimer _sincePing;
    QTimer _reconnectTimer;
    QTimer _connectTimer;
    int _connectTimeoutMs = 20000;
    bool _connectSent = false;
    Backoff _backoff;
    int _maxAttempts = 999999;
    bool _wasOpen = false;
    quint64 _generation = 0; // drops completions of an older transport
};
