#pragma once
#include "ads/ad_models.h"
#include "util/result.h"

#include <QObject>
#include <functional>

class HttpClient;
class QNetworkAccessManager;

// The public ad feed and click counting. Response failures give empty lists (feed) or no
// link (click); transport failures of the feed reach the caller.
class AdService : public QObject {
    Q_OBJECT
public:
    AdService(QNetworkAccessManager* nam, const QUrl& baseUrl, QUrl siteUrl, QObject* parent = nullptr);
    void fetchAds(QObject* context, std::function<void(const Result<AdFeed>&)> done);
    void reportClick(qint64 id, QObject* context, std::function<void(const std::optional<QString>&)> done);
    // Reports a click and answers once with the link to open: the tracked link when the report
    // answers within capMs, else ownLink. The service owns the wait, so the widget that was
    // clicked may go away meanwhile (the strip rebuilds on every ad refresh).
    void resolveClick(qint64 id, const QString& ownLink, int capMs, std::function<void(const QString&)> open);
    HttpClient* http() const { return _http; }

private:
    HttpClient* _http;
    QUrl _siteUrl;
};
