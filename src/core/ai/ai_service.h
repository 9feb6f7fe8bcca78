#pragma once
#include "ai/ai_records.h"
#include "ai/ordered_json.h"
#include "planners/planner.h"
#include "util/result.h"

#include <QJsonObject>
#include <QObject>
#include <functional>
#include <optional>

class HttpClient;
class QNetworkAccessManager;
class SecretStore;

// One generation job, members in the order the request body lists them.
struct AiGenerateRequest {
    QString lotteryCode;
    QString playType;
    QList<QList<int>> positions;
    QString modelType;       // "free" or "custom"
    OrderedJson modelConfig; // {freeModelId} or {customModel}
    int totalPeriods = 1;
    int betCount = 1;

    QByteArray toJson() const;
};

// The AI endpoints. A refused response fails with type "AiServiceException" and the server's
// `error` text or the call's fixed message; transport failures reach the caller untyped.
class AiService : public QObject {
    Q_OBJECT
public:
    AiService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets,
              QObject* parent = nullptr);

    void fetchFreeModels(QObject* context, std::function<void(const Result<QList<AiFreeModel>>&)> done);
    void fetchAiPlanners(QObject* context, std::function<void(const Result<QList<Planner>>&)> done);
    // The task id.
    void generateSubmit(const AiGenerateRequest& request, QObject* context,
                        std::function<void(const Result<QString>&)> done);
    // A result when the task is done, absent while it is still queued or running.
    void generatePoll(const QString& taskId, QObject* context,
                      std::function<void(const Result<std::optional<AiGenerateResult>>&)> done);
    // The whole body of a 200 answer, whatever its `ok`.
    void testCustomModel(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                         QObject* context, std::function<void(const Result<QJsonObject>&)> done);
    void fetchKnowledge(QObject* context, std::function<void(const Result<QJsonObject>&)> done);

    static QString failureType() { return QStringLiteral("AiServiceException"); }
    HttpClient* http() const { return _http; }

private:
    HttpClient* _http;
};
