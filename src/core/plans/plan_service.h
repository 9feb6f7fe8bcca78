#pragma once
#include "net/http_client.h"
#include "plans/plan_record.h"
#include "util/result.h"

#include <QObject>
#include <functional>


// A won or lost plan and when the draw that decided it was made.
struct FinishedPlan {
    PlanRecord plan;
    QDateTime finishedAt;
};

// One page of the player's finished plans, oldest decided first.
struct FinishedPage {
    QList<FinishedPlan> plans;
    int total = 0;   // finished plans in the range, over all pages
    int running = 0; // plans still running, outside any range
};
class QNetworkAccessManager;
class SecretStore;

// The plan endpoints. Service failures have type "PlanServiceException"; transport failures
// reach the caller untyped.
class PlanService : public QObject {
    Q_OBJECT
public:
    PlanService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent = nullptr);

    // All plans of a view, read a page at a time (a server that does not page answers the whole
    // list at once, which is read as it is).
    void list(const QString& lottery, const QString& playType, QObject* context,
              std::function<void(Result<QList<PlanRecord>>)> done);
    static constexpr int kListPageSize = 500; // the largest page the server gives
    void submit(const PlanRecord& plan, QObject* context, std::function<void(const Result<QString>&)> done);
    // Finished plans decided between two local days, both included; an invalid date leaves
    // that end open. `page` counts from 1.
    void finished(const QDate& from, const QDate& to, int page, int pageSize, QObject* context,
                  std::function<void(const Result<FinishedPage>&)> done);
    void clear(const QString& lottery, const QString& playType, QObject* context,
               std::function<void(const VoidResult&)> done);

    static QString failureType() { return QStringLiteral("PlanServiceException"); }
    HttpClient* http() const { return _http; }

protected:
    // Where requests leave; the benchmarks answer them from memory.
    virtual void send(const HttpClient::Request& request, QObject* context, HttpClient::Done done);

private:
    HttpClient* _http;
};
