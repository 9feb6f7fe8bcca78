#include "plans/plan_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <algorithm>
#include <climits>

namespace {

QUrlQuery viewQuery(const QString& lottery, const QString& playType) {
    QUrlQuery q;
    if (!lottery.isEmpty())
        q.addQueryItem(QStringLiteral("lotteryCode"), QString::fromUtf8(QUrl::toPercentEncoding(lottery)));
    if (!playType.isEmpty())
        q.addQueryItem(QStringLiteral("playType"), QString::fromUtf8(QUrl::toPercentEncoding(playType)));
    return q;
}

// Success as the plan family judges it, else the failure to report.
std::optional<Failure> check(const HttpOutcome& out, QJsonObject& body) {
    if (const auto* e = std::get_if<TransportError>(&out)) {
        // Above the body cap it is the player's plan data that is too big, not a server fault.
        if (e->kind == TransportKind::BadResponse && e->message == HttpClient::tooLargeMessage())
            return Failure{{}, QStringLiteral("计划数据过大，无法一次加载全部计划"), 0};
        return Failure{{}, Envelope::describe(*e), 0};
    }
    const auto& r = std::get<HttpResponse>(out);
    body = Envelope::toMap(r);
    if (!Envelope::succeeded200(r.status, body))
        return Failure{PlanService::failureType(), Envelope::pickError(Envelope::Family::Plan, body, r.status), r.status};
    return std::nullopt;
}

} // namespace

PlanService::PlanService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Plan), secrets, this)) {}

void PlanService::list(const QString& lottery, const QString& playType, QObject* context,
                       std::function<void(const Result<QList<PlanRecord>>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/plans");
    req.query = viewQuery(lottery, playType);
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        done(Envelope::readDataList<PlanRecord>(
            body, [](const QJsonObject& o) { return std::optional<PlanRecord>(PlanRecord::fromJson(o)); },
            QStringLiteral("计划数据格式错误")));
    });
}

void PlanService::submit(const PlanRecord& plan, QObject* context, std::function<void(const Result<QString>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = QStringLiteral("/api/plans");
    req.body = plan.toJson();
    req.auth = HttpClient::Auth::Token;
    const QString ownId = plan.id;
    _http->send(req, context, [done, ownId](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        // An empty id would leave the plan without one: keep the client's.
        const QString id = JsonRead::text(body.value(QLatin1String("id")));
        done(id.isEmpty() ? ownId : id);
    });
}

void PlanService::clear(const QString& lottery, const QString& playType, QObject* context,
                        std::function<void(const VoidResult&)> done) {
    HttpClient::Request req;
    req.method = "DELETE";
    req.path = QStringLiteral("/api/plans");
    req.query = viewQuery(lottery, playType);
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        done(Unit{});
    });
}

void PlanService::finished(const QDate& from, const QDate& to, int page, int pageSize, QObject* context,
                           std::function<void(const Result<FinishedPage>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/plans/finished");
    if (from.isValid())
        req.query.addQueryItem(QStringLiteral("from"), from.toString(Qt::ISODate));
    if (to.isValid())
        req.query.addQueryItem(QStringLiteral("to"), to.toString(Qt::ISODate));
    req.query.addQueryItem(QStringLiteral("page"), QString::number(page));
    req.query.addQueryItem(QStringLiteral("pageSize"), QString::number(pageSize));
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        const QJsonValue data = body.value(QLatin1String("data"));
        const QJsonValue list = data.toObject().value(QLatin1String("plans"));
        if (!data.isObject() || !(list.isArray() || list.isUndefined()))
            return done(Failure{{}, QStringLiteral("计划数据格式错误"), 200});
        const QJsonObject d = data.toObject();
        FinishedPage pageOut;
        pageOut.total = int(std::clamp<qint64>(JsonRead::parsedInt(d.value(QLatin1String("total")), 0), 0, INT_MAX));
        pageOut.running = int(std::clamp<qint64>(JsonRead::parsedInt(d.value(QLatin1String("running")), 0), 0, INT_MAX));
        for (const QJsonValue& v : list.toArray()) {
            if (!v.isObject())
                return done(Failure{{}, QStringLiteral("计划数据格式错误"), 200});
            const QJsonObject o = v.toObject();
            FinishedPlan f{PlanRecord::fromJson(o), {}};
            f.finishedAt = QDateTime::fromString(JsonRead::text(o.value(QLatin1String("finishedAt"))), Qt::ISODateWithMs);
            if (!f.finishedAt.isValid()) // an undated plan counts from when it was made
                f.finishedAt = f.plan.createdAt;
            pageOut.plans << f;
        }
        done(pageOut);
    });
}
