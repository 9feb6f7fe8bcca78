/*
 * Sends HTTP requests through a QNetworkAccessManager with per-client time-outs, a body-size cap,
 * same-origin redirects and bearer tokens, and reports each call through one exit, finish, as
 * either an HttpResponse or a TransportError. send creates the HttpCall handle and defers the work
 * to dispatch, either on the next event-loop turn or once the secret store returns the token.
 * dispatch builds the request and wires the reply's signals to timers and guards that share state
 * through shared pointers; the finished handler then classifies the result. cancel may come before
 * dispatch, which then ends at once, or after it, when it aborts the reply.
 */
#include "net/http_client.h"

#include "platform/secret_store.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Key under which the secret store holds the bearer token that Auth::Token requests read.
const QString kTokenKey = QStringLiteral("auth_token");

// Maps Qt errors for replies that never got a status line onto transport kinds; anything unlisted
// is Unknown, and Qt's own TimeoutError counts as a receive time-out.
TransportKind classify(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::SslHandshakeFailedError:
        return TransportKind::Certificate;
    case QNetworkReply::OperationCanceledError:
        return TransportKind::Cancel;
    case QNetworkReply::TimeoutError:
        return TransportKind::ReceiveTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return TransportKind::ConnectionError;
    default:
        return TransportKind::Unknown;
    }
}

// The error Qt reports for an error status by itself (its own table). Any other error once a
// status line has arrived means the body did not arrive whole: a reset, a connection closed
// short of the announced length, a content encoding that fails half-way.
QNetworkReply::NetworkError errorOfStatus(int status) {
    // E.g. 502 returns UnknownServerError, 429 returns UnknownContentError, and 200 or any 3xx
    // returns NoError; 500 is listed so it never reaches the status > 500 test.
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    if (status > 500)
        return QNetworkReply::UnknownServerError;
    if (status >= 400)
        return QNetworkReply::UnknownContentError;
    return QNetworkReply::NoError;
}

bool isJsonContentType(const QString& ct) {
    // Parameters after ';' and letter case are ignored, so "Application/JSON; charset=utf-8" and
    // "application/problem+json" both count.
    const QString base = ct.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return base == QLatin1String("application/json") || base.endsWith(QLatin1String("+json")) ||
           base == QLatin1String("text/json");
}

} // namespace

// Before dispatch the flag alone ends the call; afterwards abort makes Qt finish with
// OperationCanceledError, which the finished handler maps to Cancel through this flag.
void HttpCall::cancel() {
    _cancelled = true;
    if (_reply)
        _reply->abort();
}

HttpClient::HttpClient(QNetworkAccessManager* nam, QUrl baseUrl, Settings settings, SecretStore* secrets,
                       QObject* parent)
    : QObject(parent), _nam(nam), _baseUrl(std::move(baseUrl)), _settings(settings), _secrets(secrets) {}

QString HttpClient::tooLargeMessage() { return QStringLiteral("服务器返回的数据过大"); }

// Stable English names used in the logs and inside the brackets of Envelope's transport message.
QString HttpClient::kindIdentifier(TransportKind kind) {
    switch (kind) {
    case TransportKind::ConnectionTimeout:
        return QStringLiteral("connectionTimeout");
    case TransportKind::SendTimeout:
        return QStringLiteral("sendTimeout");
    case TransportKind::ReceiveTimeout:
        return QStringLiteral("receiveTimeout");
    case TransportKind::Certificate:
        return QStringLiteral("badCertificate");
    case TransportKind::BadResponse:
        return QStringLiteral("badResponse");
    case TransportKind::Cancel:
        return QStringLiteral("cancel");
    case TransportKind::ConnectionError:
        return QStringLiteral("connectionError");
    case TransportKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

bool HttpClient::redirectAllowed(const QUrl& from, const QUrl& to, const QByteArray& method, int status) {
    // A relative Location is resolved against the original URL before it is compared.
    const QUrl target = from.resolved(to);
    // Ports are compared with the scheme's default filled in, so an explicit :443 on https matches
    // an implicit one; any change of scheme is refused.
    const bool sameOrigin = target.scheme().compare(from.scheme(), Qt::CaseInsensitive) == 0 &&
                            target.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
                            target.port(from.scheme() == QLatin1String("https") ? 443 : 80) ==
                                from.port(from.scheme() == QLatin1String("https") ? 443 : 80);
    if (!sameOrigin)
        return false;
    // 301, 302 and 303 turn the request into a GET: the body would be lost and a write would
    // come back looking like a successful read.
    const bool keepsMethod = status == 307 || status == 308;
    // E.g. a 302 after POST is refused, while a 307 after POST or a 301 after GET is followed.
    return keepsMethod || method == "GET" || method == "HEAD";
}

QUrl HttpClient::urlFor(const Request& request) const {
    QUrl url;
    // An absolute URL bypasses the base URL; a query on the request replaces any query the URL
    // already carried.
    if (request.absoluteUrl.isValid()) {
        url = request.absoluteUrl;
    } else {
        // StrictMode keeps a malformed path from being silently repaired.
        url = QUrl(joinable(_baseUrl) + request.path, QUrl::StrictMode);
    }
    if (!request.query.isEmpty())
        url.setQuery(request.query);
    return url;
}

HttpResponse HttpClient::decoded(const HttpResponse& in) {
    HttpResponse r;
    r.status = in.status;
    // A blank or whitespace-only body is never parsed. A body that fails to parse, or one with a
    // non-JSON content type, keeps json Undefined and comes back as UTF-8 text; raw and
    // contentType are not copied.
    if (isJsonContentType(in.contentType) && !in.raw.trimmed().isEmpty()) {
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(in.raw, &pe);
        if (pe.error == QJsonParseError::NoError)
            r.json = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    if (!r.isJson())
        r.text = QString::fromUtf8(in.raw);
    return r;
}

HttpCall* HttpClient::send(const Request& request, QObject* context, Done done) {
    // The call is parented to the client, so it outlives the caller's stack; finish schedules its
    // deletion.
    auto* call = new HttpCall(this);
    const bool bound = context != nullptr;
    // bound records whether a context was given at all, so a null QPointer can tell a destroyed
    // context from none.
    QPointer<QObject> ctx(context);
    if (request.auth == Auth::Token && _secrets) {
        // Read the token anew for every call: a login or logout applies to the next request.
        _secrets->read(kTokenKey, call, [this, request, call, ctx, bound, done](const SecretRead& r) {
            // A missing token becomes an empty string, so the request goes out without an
            // Authorization header.
            dispatch(request, r.value.value_or(QString()), call, ctx, bound, done);
        });
    } else {
        const QString token = request.auth == Auth::Given ? request.givenToken : QString();
        // Even without a secret read, dispatch waits one event-loop turn, so done never runs
        // before send returns and the caller can keep or cancel the call.
        QTimer::singleShot(0, call, [this, request, token, call, ctx, bound, done] {
            dispatch(request, token, call, ctx, bound, done);
        });
    }
    return call;
}

void HttpClient::dispatch(const Request& request, const QString& token, HttpCall* call, QPointer<QObject> ctx,
                          bool bound, Done done) {
    // The single exit: it always schedules the call's deletion, but calls done only when no
    // context was bound or that context still lives.
    auto finish = [call, ctx, bound, done](const HttpOutcome& outcome) {
        call->deleteLater();
        if (!bound || ctx)
            done(outcome);
    };
    if (call->_cancelled) {
        finish(TransportError{TransportKind::Cancel, {}, {}, 0});
        return;
    }
    // Only relative paths are checked; e.g. "a/%2e%2e/b" is refused because segments are compared
    // after percent-decoding.
    if (!request.absoluteUrl.isValid() && !safePath(request.path)) {
        finish(TransportError{TransportKind::Unknown, QStringLiteral("invalid request path"), {}, 0});
        return;
    }

    const QUrl url = urlFor(request);
    QNetworkRequest req(url);
    // With this policy Qt follows a redirect only after redirectAllowed is emitted, which the
    // redirected handler below decides.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    const bool hasBody = request.rawBody || request.body;
    // Bodies are JSON unless the request names its type; say so even where the client has no
    // default content type, or Qt would label them as form data.
    if (request.rawBody && !request.contentType.isEmpty())
        req.setRawHeader("Content-Type", request.contentType);
    else if (_settings.jsonContentType || hasBody)
        req.setRawHeader("Content-Type", "application/json; charset=utf-8");
    if (_settings.noCache)
        req.setRawHeader("Cache-Control", "no-cache");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    // rawBody wins when both are set; body is serialized compactly.
    const QByteArray body = request.rawBody ? *request.rawBody
                            : request.body  ? QJsonDocument(*request.body).toJson(QJsonDocument::Compact)
                                            : QByteArray();
    // The method is passed verbatim, so any verb goes out, with no body argument when neither body
    // is set.
    QNetworkReply* reply = hasBody ? _nam->sendCustomRequest(req, request.method, body)
                                   : _nam->sendCustomRequest(req, request.method);
    // From here on, cancel aborts this reply instead of only setting the flag.
    call->_reply = reply;
    call->_started = true;

    // Why this side ended the call, when it did.
    // Why the call was refused: the log's words and the player's.
    auto refused = std::make_shared<QString>();
    auto refusedMessage = std::make_shared<QString>();
    const QByteArray method = request.method;
    // Setting refused before the abort makes finished report a BadResponse with the Chinese
    // message rather than a cancel or a time-out.
    connect(reply, &QNetworkReply::redirected, reply, [reply, url, method, refused, refusedMessage](const QUrl& to) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (redirectAllowed(url, to, method, status)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        *refused = QStringLiteral("redirect refused: ") + url.resolved(to).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        *refusedMessage = QStringLiteral("服务器转向了其他站点，已拒绝");
        reply->abort();
    });
    const qint64 maxBytes = _settings.maxBodyBytes;
    auto checkSize = [reply, maxBytes, refused, refusedMessage](qint64 bytes) {
        // The isEmpty test keeps a later size signal from overwriting an earlier redirect reason.
        if (bytes > maxBytes && refused->isEmpty()) {
            *refused = QStringLiteral("response too large");
            *refusedMessage = tooLargeMessage();
            reply->abort();
        }
    };
    // An announced Content-Length lets an oversized body be refused before any of it is read;
    // downloadProgress catches bodies with no length or with more bytes than announced.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [checkSize](qint64 received, qint64) { checkSize(received); });

    // Connect time-out until the request is on the wire; then a receive time-out that
    // restarts whenever bytes arrive; and an overall deadline a trickle cannot push back.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Empty while connecting; requestSent sets ReceiveTimeout, and the timer handlers read it to
    // name the phase that ran out.
    auto timedOut = std::make_shared<std::optional<TransportKind>>();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // E.g. with totalTimeoutMs 120000, a receive timer restarted by every chunk still ends at 120
    // s.
    deadline->callOnTimeout(reply, [reply, timedOut] {
        // Before the request went out it is the connection that took too long.
        *timedOut = timedOut->has_value() ? TransportKind::ReceiveTimeout : TransportKind::ConnectionTimeout;
        reply->abort();
    });
    deadline->start(_settings.totalTimeoutMs);
    // One single-shot timer serves both phases; once the request is sent, its expiry keeps
    // ReceiveTimeout.
    timer->callOnTimeout(reply, [reply, timedOut] {
        if (!timedOut->has_value())
            *timedOut = TransportKind::ConnectionTimeout;
        reply->abort();
    });
    timer->start(_settings.connectTimeoutMs);
    // A large body takes a while to go out: the connect time-out counts from the last progress.
    const int connectMs = _settings.connectTimeoutMs;
    connect(reply, &QNetworkReply::uploadProgress, timer,
            [timer, timedOut, connectMs, progress = request.uploadProgress, ctx, bound](qint64 sent, qint64 total) {
                // Once the receive phase has started, upload progress no longer rearms the timer.
                if (!timedOut->has_value() && sent > 0)
                    timer->start(connectMs);
                if (progress && total > 0 && (!bound || ctx))
                    progress(sent, total);
            });
    const int receiveMs = _settings.receiveTimeoutMs;
    connect(reply, &QNetworkReply::requestSent, timer, [timer, timedOut, receiveMs] {
        *timedOut = TransportKind::ReceiveTimeout;
        timer->start(receiveMs);
    });
    // Rearms only in the receive phase and while the timer still runs, so a chunk after expiry
    // does not revive it.
    auto restartReceive = [timer, timedOut, receiveMs] {
        if (timedOut->has_value() && timer->isActive())
            timer->start(receiveMs);
    };
    connect(reply, &QNetworkReply::metaDataChanged, timer, restartReceive);
    connect(reply, &QNetworkReply::readyRead, timer, restartReceive);

    const bool allStatuses = _settings.allStatuses;
    const bool rawReply = request.rawReply;
    // Stopping both timers first keeps a late time-out from aborting a reply that has already
    // finished.
    connect(reply, &QNetworkReply::finished, this, [reply, call, timer, deadline, timedOut, refused, refusedMessage, allStatuses, rawReply, finish] {
        timer->stop();
        deadline->stop();
        reply->deleteLater();
        // A refusal by this side outranks Qt's error, which would be the OperationCanceledError
        // caused by its own abort.
        if (!refused->isEmpty()) {
            qDebug().noquote() << QStringLiteral("[http] ") + *refused;
            finish(TransportError{TransportKind::BadResponse, *refusedMessage, *refused, 0});
            return;
        }
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        const QNetworkReply::NetworkError err = reply->error();

        // Without the cancel flag, the abort came from a timer, whose kind sits in timedOut.
        if (err == QNetworkReply::OperationCanceledError) {
            if (call->_cancelled)
                finish(TransportError{TransportKind::Cancel, {}, {}, 0});
            else
                finish(TransportError{timedOut->value_or(TransportKind::Unknown), {}, {}, 0});
            return;
        }
        // No status line means the failure came before the server answered, so classify picks the
        // kind and Qt's text is kept as underlying.
        if (status == 0) {
            finish(TransportError{classify(err), {}, reply->errorString(), 0});
            return;
        }
        // E.g. status 404 with ContentNotFoundError passes on, while status 200 with a remote
        // close means the body was cut short.
        if (err != errorOfStatus(status)) {
            qDebug().noquote() << QStringLiteral("[http] reply cut short after status %1 (%2 bytes read): %3")
                                      .arg(status)
                                      .arg(reply->bytesAvailable())
                                      .arg(reply->errorString());
            finish(TransportError{TransportKind::BadResponse, QStringLiteral("服务器响应不完整"),
                                  reply->errorString(), status});
            return;
        }
        // With allStatuses off, e.g. a 404 becomes a BadResponse carrying "HTTP 404" and the
        // status, and the body is never read.
        if (!allStatuses && (status < 200 || status > 299)) {
            finish(TransportError{TransportKind::BadResponse,
                                  QStringLiteral("HTTP %1").arg(status), {}, status});
            return;
        }
        HttpResponse r;
        r.status = status;
        // The body is read only here, after the size checks have capped it at maxBodyBytes.
        const QByteArray raw = reply->readAll();
        r.raw = raw;
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // rawReply hands back raw bytes and the content type undecoded; otherwise decoded keeps
        // only json or text.
        finish(rawReply ? r : HttpClient::decoded(r));
    });
}
