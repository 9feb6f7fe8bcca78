#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class SecretStore;

// How the HTTP layer classifies a failure that produced no usable response.
enum class TransportKind {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    Certificate,
    BadResponse,
    Cancel,
    ConnectionError,
    Unknown,
};

struct TransportError {
    TransportKind kind = TransportKind::Unknown;
    QString message;    // optional
    QString underlying; // optional: the underlying error's text
    int status = 0;     // BadResponse: the HTTP status
};

// A response body: JSON when the content type says so and it decodes, text otherwise.
struct HttpResponse {
    int status = 0;
    QJsonValue json = QJsonValue(QJsonValue::Undefined); // unless the body was JSON
    QString text;    // the body as text when it was not JSON
    QByteArray raw;  // the body as it came, for a request that asked for it (then json and text are unset)
    QString contentType; // with raw
    bool isJson() const { return !json.isUndefined(); }
};

using HttpOutcome = std::variant<HttpResponse, TransportError>;

// One in-flight call; cancel() ends it with TransportKind::Cancel.
class HttpCall : public QObject {
    Q_OBJECT
public:
    void cancel();

private:
    friend class HttpClient;
    using QObject::QObject;
    QPointer<QNetworkReply> _reply;
    bool _cancelled = false;
    bool _started = false;
};

// One HTTP client per service, with that service's time-outs, headers and status policy.
class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Settings {
        int connectTimeoutMs = 20000;
        int receiveTimeoutMs = 30000;
        bool jsonContentType = true;   // default header Content-Type: application/json; charset=utf-8
        bool noCache = false;          // default header Cache-Control: no-cache
        bool allStatuses = true;       // false: non-2xx is a BadResponse transport failure
        // Hostile or broken servers: a body larger than this is a failure, never buffered in
        // full, and no call lasts longer than this in total, however slowly bytes trickle in.
        qint64 maxBodyBytes = 16 * 1024 * 1024;
        int totalTimeoutMs = 120000;
    };

    enum class Auth { None, Token, Given };

    struct Request {
        QByteArray method = "GET";
        QString path;                      // relative to the base URL, segments already encoded
        QUrl absoluteUrl;                  // instead of path (the version feed)
        QUrlQuery query;
        std::optional<QJsonObject> body;
        std::optional<QByteArray> rawBody; // sent as is: JSON text (member order matters to some
                                           // peers), or other bytes with their contentType
        QByteArray contentType;            // of rawBody; empty: JSON
        // Bytes of the body sent so far and in all; runs on the UI thread while the context lives.
        std::function<void(qint64 sent, qint64 total)> uploadProgress;
        Auth auth = Auth::None;
        QString givenToken;                // Auth::Given
        // The body is handed over unread in HttpResponse::raw: for callers with a reader of
        // their own (large lists), so the body is not decoded twice.
        bool rawReply = false;
    };

    using Done = std::function<void(const HttpOutcome&)>;
    // A raw response read the usual way: JSON when the content type says so and it decodes.
    static HttpResponse decoded(const HttpResponse& raw);

    HttpClient(QNetworkAccessManager* nam, QUrl baseUrl, Settings settings, SecretStore* secrets,
               QObject* parent = nullptr);

    // `done` runs once on the UI thread unless `context` is gone by then.
    HttpCall* send(const Request& request, QObject* context, Done done);

    const Settings& settings() const { return _settings; }
    void setSettings(const Settings& s) { _settings = s; }
    const QUrl& baseUrl() const { return _baseUrl; }

    static QString kindIdentifier(TransportKind kind);
    // The message of a reply refused for being above the body cap.
    static QString tooLargeMessage();
    // A data value as one path segment: "/", "?" and "#" cannot change the route.
    static QString segment(const QString& value);
    // The URL as text without trailing slashes, ready for "/path" to be appended.
    static QString joinable(const QUrl& base);
    // A path with a "." or ".." segment is never sent: a resolver would climb out of the route.
    static bool safePath(const QString& path);
    // Whether following a redirect keeps the call what it was: the same origin (so the token
    // never reaches another host) and, for a request with a body, the same method.
    static bool redirectAllowed(const QUrl& from, const QUrl& to, const QByteArray& method, int status);

private:
    void dispatch(const Request& request, const QString& token, HttpCall* call, QPointer<QObject> ctx,
                  bool bound, Done done);
    QUrl urlFor(const Request& request) const;

    QNetworkAccessManager* _nam;
    QUrl _baseUrl;
    Settings _settings;
    SecretStore* _secrets;
};
