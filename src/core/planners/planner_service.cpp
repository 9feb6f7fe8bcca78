/*
 * Sends the planner HTTP requests: listing, subscribing, unsubscribing and a planner's emissions.
 * Each call builds an HttpClient::Request with token auth, and its callback uses check() to split
 * the outcome into a transport failure, a server failure tagged with
 * PlannerService::failureType(), or a body for the Envelope readers to turn into values.
 * PlannerProvider reads that tag to decide whether a failure sets its error().
 */
#include "planners/planner_service.h"

#include "net/envelope.h"
#include "net/http_client.h"

#include <QJsonArray>

namespace {

// A transport error gives a failure with no type and status 0. Otherwise the body is decoded into
// `body` even when the call failed, and a rejected response gives a failure with the service's
// type, the message Envelope picks for the planner family, and the HTTP status.
std::optional<Failure> check(const HttpOutcome& out, QJsonObject& body) {
    if (const auto* e = std::get_if<TransportError>(&out))
        return Failure{{}, Envelope::describe(*e), 0};
    const auto& r = std::get<HttpResponse>(out);
    body = Envelope::toMap(r);
    if (!Envelope::succeeded200(r.status, body))
        return Failure{PlannerService::failureType(), Envelope::pickError(Envelope::Family::Planner, body, r.status),
                       r.status};
    return std::nullopt;
}

// Empty values are left out, so an empty lottery code or play type means no filter; others are
// percent-encoded before being added.
void addIf(QUrlQuery& q, const QString& key, const QString& value) {
    if (!value.isEmpty())
        q.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
}

} // namespace

PlannerService::PlannerService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Planner), secrets, this)) {}

void PlannerService::list(const QString& lotteryCode, const QString& playType, bool subscribedOnly, QObject* context,
                          std::function<void(const Result<QList<Planner>>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/planners");
    addIf(req.query, QStringLiteral("lotteryCode"), lotteryCode);
    addIf(req.query, QStringLiteral("playType"), playType);
    // Favourites are requested with subscribed=1.
    if (subscribedOnly)
        req.query.addQueryItem(QStringLiteral("subscribed"), QStringLiteral("1"));
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        done(Envelope::readDataList<Planner>(body, &Planner::fromJson, QStringLiteral("计划师数据格式错误")));
    });
}

// POST subscribes and DELETE unsubscribes on the same path; a successful body is not read.
void PlannerService::subscription(const QByteArray& method, qint64 id, QObject* context,
                                  std::function<void(const VoidResult&)> done) {
    HttpClient::Request req;
    req.method = method;
    req.path = QStringLiteral("/api/planners/") + QString::number(id) + QStringLiteral("/subscribe");
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        done(Unit{});
    });
}

void PlannerService::subscribe(qint64 id, QObject* context, std::function<void(const VoidResult&)> done) {
    subscription("POST", id, context, std::move(done));
}

void PlannerService::unsubscribe(qint64 id, QObject* context, std::function<void(const VoidResult&)> done) {
    subscription("DELETE", id, context, std::move(done));
}

HttpCall* PlannerService::emissions(qint64 id, const QString& lotteryCode, QObject* context,
                                   std::function<void(const Result<EmissionsResult>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/planners/") + QString::number(id) + QStringLiteral("/emissions");
    // At most 50 emissions are asked for.
    req.query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    addIf(req.query, QStringLiteral("lotteryCode"), lotteryCode);
    // Public planners answer anybody; an AI planner's list only its owner, so send the session when there is one.
    req.auth = HttpClient::Auth::Token;
    return _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        auto list = Envelope::readDataList<PlannerEmission>(body, &PlannerEmission::fromSnakeJson,
                                                            QStringLiteral("出号数据格式错误"));
        if (!list)
            return done(list.failure());
        EmissionsResult result;
        result.data = list.value();
        // A todayStats that is missing, not an object or fails its own reads leaves the field
        // unset without failing the list.
        const QJsonValue today = body.value(QLatin1String("todayStats"));
        if (today.isObject())
            result.todayStats = TodayStats::fromJson(today.toObject());
        done(result);
    });
}
