#pragma once
#include "planners/planner.h"
#include "util/result.h"

#include <QObject>
#include <functional>

class HttpCall;
class HttpClient;
class QNetworkAccessManager;
class SecretStore;

// The planner endpoints. Service failures have type "PlannerServiceException"; transport
// failures reach the caller untyped.
class PlannerService : public QObject {
    Q_OBJECT
public:
    PlannerService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent = nullptr);

    void list(const QString& lotteryCode, const QString& playType, bool subscribedOnly, QObject* context,
              std::function<void(const Result<QList<Planner>>&)> done);
    void subscribe(qint64 id, QObject* context, std::function<void(const VoidResult&)> done);
    void unsubscribe(qint64 id, QObject* context, std::function<void(const VoidResult&)> done);
    // Returns the call, so a caller that goes away can stop a history still loading.
    HttpCall* emissions(qint64 id, const QString& lotteryCode, QObject* context,
                        std::function<void(const Result<EmissionsResult>&)> done);

    static QString failureType() { return QStringLiteral("PlannerServiceException"); }
    HttpClient* http() const { return _http; }

private:
    void subscription(const QByteArray& method, qint64 id, QObject* context, std::function<void(const VoidResult&)> done);
    HttpClient* _http;
};
