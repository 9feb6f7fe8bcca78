#pragma once
#include "lottery/lottery_meta.h"
#include "util/result.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

class HttpClient;
class QNetworkAccessManager;
class SecretStore;

struct FetchHistoryOptions {
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    bool force = false; // skip the cache read; the answer is still cached

    static FetchHistoryOptions forced() { return {std::nullopt, std::nullopt, true}; }
};

// Draw history of one lottery, cached per query for the life of the instance (one per app).
// Service failures have type "VerifyServiceException"; transport failures reach the caller untyped.
class VerifyService : public QObject {
    Q_OBJECT
public:
    using Options = FetchHistoryOptions;
    using Done = std::function<void(const Result<QList<DrawRecord>>&)>;

    VerifyService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets,
                  QObject* parent = nullptr);

    // Draws oldest first. `limit` is sent clamped to 1 … 5000; the cache key keeps it as asked.
    // A cached answer also completes asynchronously.
    void fetchHistory(const QString& code, int limit, QObject* context, Done done,
                      const Options& options = {});
    void clearCache();
    // A draw newer than what the cached answers hold: appended to every cached answer of that
    // lottery that reaches up to now and ends right before it (the oldest then drops out of a
    // count-limited answer); answers it does not directly follow are dropped, so the next read
    // fetches them again.
    void addDraw(const QString& code, const DrawRecord& draw, int perDay);

    static constexpr int maxLimit = 5000;
    static QString cacheKey(const QString& code, int limit, const std::optional<QDate>& startDate,
                            const std::optional<QDate>& endDate);
    // 2025-03-07: the year unpadded, month and day on two digits.
    static QString ymd(const QDate& date);
    // Ascending by open time when both draws have one, else by issue text.
    static void sortAscending(QList<DrawRecord>& draws);

    static QString failureType() { return QStringLiteral("VerifyServiceException"); }
    HttpClient* http() const { return _http; }
    bool isCached(const QString& key) const { return _cache.contains(key); }

private:
    HttpClient* _http;
    struct Cached {
        QString code;
        int limit = 0;
        std::optional<QDate> endDate;
        QList<DrawRecord> draws;
    };
    QHash<QString, Cached> _cache;
};
