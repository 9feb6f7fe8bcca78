/*
 * Implements the AI backend calls on top of HttpClient. Each call builds a request, sends it, and
 * in its reply callback uses `check` to separate transport errors from refused answers before
 * reading the body's `data`. Transport errors become a Failure with no type and status 0. Refused
 * answers become an AiServiceException carrying the server's error or a fixed text. Generation
 * takes two steps: generateSubmit yields a task id, and generatePoll is then called with that id
 * until a result or an error appears.
 */
#include "ai/ai_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

Failure serviceFailure(const QString& message, int status) {
    // Refusals carry the service type and the real HTTP status, or 200 when the server answered
    // but the content was unusable.
    return Failure{AiService::failureType(), message, status};
}

// The server's `error` as text, else the call's own message.
QString errorText(const QJsonObject& body, const QString& fixed) {
    // An empty or non-text `error` falls back to the call's fixed message.
    const QString e = JsonRead::text(body.value(QLatin1String("error")));
    return e.isEmpty() ? fixed : e;
}

std::optional<Failure> check(const HttpOutcome& out, const QString& fixed, QJsonObject& body) {
    // A transport error has no HTTP status, so it is reported with status 0 and an empty type.
    if (const auto* e = std::get_if<TransportError>(&out))
        return Failure{{}, Envelope::describe(*e), 0};
    const auto& r = std::get<HttpResponse>(out);
    // `body` is filled before the success test so that the error text can be taken from it and
    // callers can read `data` afterwards.
    body = Envelope::toMap(r);
    if (!Envelope::succeeded200(r.status, body))
        return serviceFailure(errorText(body, fixed), r.status);
    return std::nullopt;
}

bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

QJsonArray combos(const QList<QList<int>>& positions) {
    // For example, {{0,1},{2}} becomes [[0,1],[2]].
    QJsonArray out;
    for (const QList<int>& c : positions) {
        QJsonArray a;
        for (int p : c)
            a.append(p);
        out.append(a);
    }
    return out;
}

} // namespace

QByteArray AiGenerateRequest::toJson() const {
    OrderedJson o;
    o.add(QStringLiteral("lotteryCode"), lotteryCode)
        .add(QStringLiteral("playType"), playType)
        .add(QStringLiteral("positions"), combos(positions))
        .add(QStringLiteral("modelType"), modelType)
        .add(QStringLiteral("modelConfig"), modelConfig)
        .add(QStringLiteral("totalPeriods"), totalPeriods)
        .add(QStringLiteral("betCount"), betCount);
    return o.toJson();
}

AiService::AiService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Ai), secrets, this)) {}

void AiService::fetchFreeModels(QObject* context,
                                std::function<void(const Result<QList<AiFreeModel>>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/ai/models");
    // Unlike the planner, generation and test calls, this request leaves `auth` at its default.
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, QStringLiteral("获取模型列表失败"), body))
            return done(*f);
        // Each element of `data` goes through AiFreeModel::fromJson. The given text is the message
        // when the data cannot be read as a list of models.
        done(Envelope::readDataList<AiFreeModel>(body, &AiFreeModel::fromJson, QStringLiteral("模型数据格式错误")));
    });
}

void AiService::fetchAiPlanners(QObject* context, std::function<void(const Result<QList<Planner>>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/ai/planners");
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, QStringLiteral("获取 AI 计划师失败"), body))
            return done(*f);
        done(Envelope::readDataList<Planner>(body, &Planner::fromJson, QStringLiteral("计划师数据格式错误")));
    });
}

void AiService::generateSubmit(const AiGenerateRequest& request, QObject* context,
                               std::function<void(const Result<QString>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = QStringLiteral("/api/ai/generate");
    req.auth = HttpClient::Auth::Token;
    // A QJsonObject keeps its keys sorted, so the pre-built raw body is what preserves the member
    // order.
    req.rawBody = request.toJson(); // members in the documented order
    _http->send(req, context, [done](const HttpOutcome& out) {
        const QString fixed = QStringLiteral("提交出号任务失败");
        QJsonObject body;
        if (auto f = check(out, fixed, body))
            return done(*f);
        const QString taskId =
            JsonRead::text(body.value(QLatin1String("data")).toObject().value(QLatin1String("taskId")));
        // Without a task id there is nothing to poll.
        if (taskId.isEmpty())
            return done(serviceFailure(fixed, 200));
        done(taskId);
    });
}

void AiService::generatePoll(const QString& taskId, QObject* context,
                             std::function<void(const Result<std::optional<AiGenerateResult>>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/ai/generate/") + HttpClient::segment(taskId);
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, QStringLiteral("查询出号结果失败"), body))
            return done(*f);
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        const QString status = JsonRead::text(data.value(QLatin1String("status")));
        const QJsonValue result = data.value(QLatin1String("result"));
        // A task counts as finished only when the status is "done" and a result is present. "done"
        // without a result is treated like a task still running.
        if (status == QLatin1String("done") && !absent(result))
            return done(std::optional<AiGenerateResult>(AiGenerateResult::fromJson(result.toObject())));
        // The error text comes from `data`, not from the top-level body, and falls back to a
        // message asking the user to check the logs.
        if (status == QLatin1String("error"))
            return done(serviceFailure(
                errorText(data, QStringLiteral("AI 出号失败（后端未返回错误详情，请查日志）")), 200));
        // Any other status, including a missing one, means the caller should poll again later.
        done(std::optional<AiGenerateResult>());
    });
}

void AiService::testCustomModel(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                                QObject* context, std::function<void(const Result<QJsonObject>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = QStringLiteral("/api/ai/test-custom-model");
    req.auth = HttpClient::Auth::Token;
    req.body = QJsonObject{{QStringLiteral("apiUrl"), apiUrl},
                           {QStringLiteral("apiKey"), apiKey},
                           {QStringLiteral("modelId"), modelId}};
    _http->send(req, context, [done](const HttpOutcome& out) {
        // This call does not use `check`, so that a 200 answer whose `ok` is false still reaches
        // the caller as a body.
        if (const auto* e = std::get_if<TransportError>(&out))
            return done(Failure{{}, Envelope::describe(*e), 0});
        const auto& r = std::get<HttpResponse>(out);
        const QJsonObject body = Envelope::toMap(r);
        // Only the HTTP status is checked here. The form and row helpers then interpret `ok`,
        // `message` and `error`.
        if (r.status == 200)
            return done(body);
        // For example, a 502 without an `error` member gives "测试请求失败 (HTTP 502)".
        done(serviceFailure(errorText(body, QStringLiteral("测试请求失败 (HTTP ") +
                                                QString::number(r.status) + QLatin1Char(')')),
                            r.status));
    });
}

void AiService::fetchKnowledge(QObject* context, std::function<void(const Result<QJsonObject>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/ai/knowledge");
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, QStringLiteral("获取知识库失败"), body))
            return done(*f);
        const QJsonValue data = body.value(QLatin1String("data"));
        // A missing or null `data` yields an empty object. Any other non-object fails with no type
        // and status 200.
        if (!absent(data) && !data.isObject())
            return done(Failure{{}, QStringLiteral("data 不是对象"), 200});
        done(data.toObject());
    });
}
