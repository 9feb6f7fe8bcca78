#pragma once
#include "plans/plan_record.h"
#include "util/result.h"

#include <QObject>
#include <functional>

class HttpClient;
class QNetworkAccessManager;
class SecretStore;

// The plan endpoints. Service failures have type "PlanServiceException"; transport failures
// reach the caller untyped.
class PlanService : public QObject {
    Q_OBJECT
public:
    PlanService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent = nullptr);

    void list(const QString& lottery, const QString& playType, QObject* context,
              std::function<void(const Result<QList<PlanRecord>>&)> done);
    void submit(const PlanRecord& plan, QObject* context, std::function<void(const Result<QString>&)> done);
    void clear(const QString& lottery, const QString& playType, QObject* context,
               std::function<void(const VoidResult&)> done);

    static QString failureType() { return QStringLiteral("PlanServiceException"); }
    HttpClient* http() const { return _http; }

private:
    HttpClient* _http;
};
