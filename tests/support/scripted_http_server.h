#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

// A loopback HTTP/1.1 server whose answers a test scripts: any status, body and content type,
// a delay, a stall (never answers) or closing the connection without an answer.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        enum class Mode { Respond, Stall, Close };
        // Positional like the aggregate it used to be: Reply{status, type, body, delay, mode}.
        Reply(int status_ = 200, QByteArray contentType_ = "application/json", QByteArray body_ = "{\"ok\":true}",
              int delayMs_ = 0, Mode mode_ = Mode::Respond)
            : status(status_), contentType(std::move(contentType_)), body(std::move(body_)), delayMs(delayMs_),
              mode(mode_) {}
        int status;
        QByteArray contentType;
        QByteArray body;
        int delayMs;
        Mode mode;
        QList<std::pair<QByteArray, QByteArray>> headers; // extra response headers
        int dripMs = 0; // > 0: the body goes out one byte per interval
        // >= 0: the header still announces the whole body, but only this many bytes go out
        // before the connection is reset.
        int resetAfterBytes = -1;
    };
    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    explicit ScriptedHttpServer(QObject* parent = nullptr);
    quint16 port() const { return _server.serverPort(); }
    QString baseUrl() const;

    // Every request gets `reply` unless a route ("GET /api/me") has its own.
    void setDefault(const Reply& reply) { _default = reply; }
    void route(const QByteArray& methodAndPath, const Reply& reply) { _routes.insert(methodAndPath, reply); }
    // A route whose answer depends on the request (its query, say); before the fixed routes.
    using Handler = std::function<Reply(const Request&)>;
    void handle(const QByteArray& methodAndPath, Handler handler) { _handlers.insert(methodAndPath, std::move(handler)); }
    // A backend with nothing in it: no lotteries, no draws, no planners, no plans. Routes set
    // afterwards take precedence.
    void routeEmptyBackend() {
        route("GET /api/lottery/meta", json(200, R"({"ok":true,"data":[]})"));
        route("GET /api/lottery/latest", json(200, R"({"ok":true,"data":{}})"));
        route("GET /api/planners", json(200, R"({"ok":true,"data":[]})"));
        route("GET /api/plans", json(200, R"({"ok":true,"data":[]})"));
    }
    const QList<Request>& requests() const { return _requests; }
    void clearRequests() { _requests.clear(); }

    static Reply json(int status, const QByteArray& body) { return Reply{status, "application/json", body, 0, {}}; }
    static Reply text(int status, const QByteArray& body) { return Reply{status, "text/plain", body, 0, {}}; }
    // A port on loopback where nothing listens.
    static quint16 refusedPort();

private:
    void onReadable(QTcpSocket* s);
    void answer(QTcpSocket* s, const Request& r);

    Reply _default;
    QHash<QByteArray, Reply> _routes;
    QHash<QByteArray, Handler> _handlers;
    QList<Request> _requests;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QTcpServer _server; // last: its sockets die first, while the buffers still exist
};

// A loopback port whose listen backlog is full: connection attempts hang, as with a host
// that drops packets. Lives until destroyed.
class BlackholePort {
public:
    BlackholePort();
    ~BlackholePort();
    BlackholePort(const BlackholePort&) = delete;
    BlackholePort& operator=(const BlackholePort&) = delete;
    quint16 port() const { return _port; }

private:
    int _listener = -1;
    QList<int> _fillers;
    quint16 _port = 0;
};
