/*
 * Fetches the lottery catalogue and the latest draws through an HttpClient set up with the Api
 * envelope settings, and hands each outcome to a callback as a Result. loadMeta keeps the
 * catalogue in _catalogue after the first readable reply and answers later calls from it.
 * getLotteryData sends a request on every call. Both pass `context` on to HttpClient::send
 * together with the reply handler.
 */
#include "lottery/api_service.h"

#include "net/envelope.h"
#include "net/http_client.h"

#include <QJsonArray>

ApiService::ApiService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Api), secrets, this)) {}

void ApiService::loadMeta(QObject* context, std::function<void(const Result<QList<LotteryMeta>>&)> done) {
    // Once the catalogue is loaded, `done` runs synchronously before loadMeta returns instead of
    // on a reply.
    if (_catalogue.isLoaded()) {
        done(_catalogue.orderedList());
        return;
    }
    HttpClient::Request req;
    req.path = QStringLiteral("/api/lottery/meta");
    _http->send(req, context, [this, done](const HttpOutcome& out) {
        if (const auto* e = std::get_if<TransportError>(&out)) {
            // A transport failure becomes a Failure with status 0 and the envelope's description
            // of the error. Its first field is left empty.
            done(Failure{{}, Envelope::describe(*e), 0});
            return;
        }
        const auto& r = std::get<HttpResponse>(out);
        const auto body = Envelope::objectOnly(r);
        const QJsonValue data = body ? body->value(QLatin1String("data")) : QJsonValue();
        if (r.status != 200 || !body || !Envelope::isOk(*body) || !data.isArray()) {
            // A non-200, unreadable, not-ok or non-array reply is reported as an empty list rather
            // than a Failure. The catalogue stays unloaded, so the next call sends a request
            // again.
            done(QList<LotteryMeta>{});
            return;
        }
        QList<LotteryMeta> kinds;
        for (const QJsonValue& v : data.toArray()) {
            std::optional<LotteryMeta> m = v.isObject() ? LotteryMeta::fromJson(v.toObject()) : std::nullopt;
            // One unreadable entry fails the whole reply, and nothing is loaded.
            if (!m) {
                done(Failure{{}, QStringLiteral("catalogue entry is not readable"), r.status});
                return;
            }
            kinds << *m;
        }
        _catalogue.load(kinds);
        // The callback gets the catalogue's orderedList, not the entries in the order they
        // arrived.
        done(_catalogue.orderedList());
    });
}

void ApiService::getLotteryData(QObject* context, std::function<void(const Result<DrawMap>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/lottery/latest");
    _http->send(req, context, [done](const HttpOutcome& out) {
        // Status defaults to 0. Among transport failures only BadResponse passes on an HTTP
        // status.
        auto fail = [&](const QString& msg, int status = 0) { done(Failure{failureType(), msg, status}); };
        if (const auto* e = std::get_if<TransportError>(&out)) {
            switch (e->kind) {
            case TransportKind::ConnectionTimeout:
                return fail(QStringLiteral("网络连接超时"));
            case TransportKind::SendTimeout:
                return fail(QStringLiteral("发送请求超时"));
            case TransportKind::ReceiveTimeout:
                return fail(QStringLiteral("服务器响应超时"));
            case TransportKind::ConnectionError:
                return fail(QStringLiteral("网络连接失败，请检查网络"));
            case TransportKind::BadResponse:
                return fail(QStringLiteral("服务器返回错误 (HTTP ") + QString::number(e->status) + QLatin1Char(')'),
                            e->status);
            default:
                return fail(QStringLiteral("网络异常 (") + HttpClient::kindIdentifier(e->kind) + QLatin1Char(')'));
            }
        }
        const auto& r = std::get<HttpResponse>(out);
        const auto body = Envelope::objectOnly(r);
        // Envelope or status failures carry the reply's HTTP status, for example "HTTP 500" with
        // status 500.
        if (r.status != 200 || !body || !Envelope::isOk(*body))
            return fail(QStringLiteral("开奖数据接口异常: HTTP ") + QString::number(r.status), r.status);
        DrawMap map;
        const QJsonValue data = body->value(QLatin1String("data"));
        // When data is not an object, the reply is reported as an empty map rather than a failure.
        if (data.isObject()) {
            const QJsonObject o = data.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // An array keeps only its object entries, a single object becomes a one-element
                // list, and keys with other values are left out.
                if (it.value().isArray()) {
                    QList<QJsonObject> draws;
                    for (const QJsonValue& d : it.value().toArray())
                        if (d.isObject())
                            draws << d.toObject();
                    map.insert(it.key(), draws);
                } else if (it.value().isObject()) {
                    map.insert(it.key(), {it.value().toObject()});
                }
            }
        }
        done(map);
    });
}
