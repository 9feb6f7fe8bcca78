/*
 * Wraps the ad administration endpoints around one HttpClient that treats every HTTP status as a
 * response. Each public call builds a request and goes through call() to send(). send() attaches
 * the session token and turns the HttpOutcome into a Result. A transport error, a non-2xx status,
 * a body that is not a JSON object, or an object that Envelope::isOk rejects each becomes a
 * Failure that carries the status. The public methods then take their payload out of the accepted
 * object (the data array, the id or the url) or pass the failure on unchanged.
 */
#include "ads/admin_ad_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <QDebug>

namespace {

const QString kAdsPath = QStringLiteral("/api/admin/ads");

// For example, id 42 gives "/api/admin/ads/42".
QString pathFor(qint64 id) { return kAdsPath + QLatin1Char('/') + QString::number(id); }

} // namespace

AdminAdService::AdminAdService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent) {
    HttpClient::Settings s = Envelope::settingsFor(Envelope::Client::AdminAd);
    // Refusals (400 bad field, 403 not an administrator) carry the server's reason in the
    // body; taking every status as a response lets the administrator read it.
    s.allStatuses = true;
    _http = new HttpClient(nam, baseUrl, s, secrets, this);
}

const QUrl& AdminAdService::baseUrl() const { return _http->baseUrl(); }

// Shared by the JSON calls; GET and DELETE pass std::nullopt, so no body is sent.
void AdminAdService::call(const QByteArray& method, const QString& path, const std::optional<QJsonObject>& body,
                          QObject* context, std::function<void(const Result<QJsonObject>&)> done) {
    HttpClient::Request req;
    req.method = method;
    req.path = path;
    req.body = body;
    send(std::move(req), context, std::move(done));
}

void AdminAdService::send(HttpClient::Request req, QObject* context,
                          std::function<void(const Result<QJsonObject>&)> done) {
    // Set here rather than in call() so that uploadImage, which calls send() directly, also
    // carries the token.
    req.auth = HttpClient::Auth::Token;
    // Method and path are copied into the callback's captures so its log lines can name the
    // request after req has been handed off.
    const QByteArray method = req.method;
    const QString path = req.path;
    // An upload's reader wants to know why the bytes did not arrive; the other calls keep the
    // short generic text.
    const bool describeTransport = req.rawBody.has_value();
    _http->send(req, context, [done, method, path, describeTransport](const HttpOutcome& out) {
        const QString generic = QStringLiteral("请求失败");
        if (const auto* e = std::get_if<TransportError>(&out)) {
            const QString described = Envelope::describe(*e);
            qDebug().noquote() << "[AdminAdService]" << method << path << described;
            // A transport failure keeps the error's own status; only uploads show the described
            // reason, and every other call shows the generic text.
            return done(Failure{failureType(), describeTransport ? described : generic, e->status});
        }
        const auto& r = std::get<HttpResponse>(out);
        const std::optional<QJsonObject> obj = Envelope::objectOnly(r);
        // All three conditions must hold. A 2xx answer whose object fails isOk is still a failure,
        // and so is an `ok` object sent with a 4xx status.
        if (obj && r.status >= 200 && r.status <= 299 && Envelope::isOk(*obj))
            return done(*obj);
        const QJsonValue error = obj ? obj->value(QLatin1String("error")) : QJsonValue();
        // A missing or null `error` falls back to the generic text. An `error` that reads as empty
        // text is caught below, so {"ok":false,"error":""} at status 400 reports the generic text
        // with status 400.
        const QString message = error.isUndefined() || error.isNull() ? generic : JsonRead::text(error);
        qDebug().noquote() << "[AdminAdService]" << method << path << r.status << message;
        done(Failure{failureType(), message.isEmpty() ? generic : message, r.status});
    });
}

void AdminAdService::list(QObject* context, std::function<void(const Result<QList<AdminAd>>&)> done) {
    call("GET", kAdsPath, std::nullopt, context, [done](const Result<QJsonObject>& r) {
        if (!r)
            return done(r.failure());
        const QJsonValue data = r.value().value(QLatin1String("data"));
        // A success whose `data` is not an array is reported as a failure with status 200, never
        // as an empty list.
        if (!data.isArray())
            return done(Failure{failureType(), QStringLiteral("请求失败"), 200});
        QList<AdminAd> ads;
        // Entries that are not objects are skipped without notice.
        for (const QJsonValue& v : data.toArray())
            if (v.isObject())
                ads << AdminAd::fromJson(v.toObject());
        done(ads);
    });
}

void AdminAdService::create(const QJsonObject& fields, QObject* context, std::function<void(const Result<qint64>&)> done) {
    call("POST", kAdsPath, fields, context, [done](const Result<QJsonObject>& r) {
        if (!r)
            return done(r.failure());
        const QJsonValue id = r.value().value(QLatin1String("id"));
        // JSON numbers arrive as doubles. A missing or non-numeric `id` still completes with
        // success and id 0.
        done(qint64(id.isDouble() ? id.toDouble() : 0));
    });
}

void AdminAdService::update(qint64 id, const QJsonObject& fields, QObject* context,
                            std::function<void(const VoidResult&)> done) {
    call("PUT", pathFor(id), fields, context, [done](const Result<QJsonObject>& r) {
        // The body of a successful answer is ignored; only success or failure is passed on.
        done(r ? VoidResult(Unit{}) : VoidResult(r.failure()));
    });
}

void AdminAdService::remove(qint64 id, QObject* context, std::function<void(const VoidResult&)> done) {
    call("DELETE", pathFor(id), std::nullopt, context, [done](const Result<QJsonObject>& r) {
        done(r ? VoidResult(Unit{}) : VoidResult(r.failure()));
    });
}

void AdminAdService::uploadImage(const QByteArray& bytes, QObject* context, std::function<void(qint64, qint64)> progress,
                                 std::function<void(const Result<QString>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = kAdsPath + QStringLiteral("/upload");
    // Setting rawBody is what makes send() report the described transport reason instead of the
    // generic text.
    req.rawBody = bytes;
    req.contentType = "application/octet-stream";
    req.uploadProgress = std::move(progress);
    send(std::move(req), context, [done](const Result<QJsonObject>& r) {
        if (!r)
            return done(r.failure());
        const QString url = JsonRead::text(r.value().value(QLatin1String("url")));
        // A success without a usable `url` is turned into a failure with status 200.
        if (url.isEmpty())
            return done(Failure{failureType(), QStringLiteral("服务器没有返回图片地址"), 200});
        done(url);
    });
}
