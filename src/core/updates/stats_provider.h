/*
 * Declares StatsService, which fetches the user counts through an HttpClient and hands them to a
 * callback, and StatsProvider, which holds a StatsService pointer and the two counts its getters
 * return, has a QTimer member for periodic refresh, and announces updates through changed().
 */
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class HttpClient;
class QNetworkAccessManager;

struct UserStats {
    int totalUsers = 0;
    int onlineUsers = 0;
};

class StatsService : public QObject {
    Q_OBJECT
public:
    StatsService(QNetworkAccessManager* nam, const QUrl& baseUrl, QObject* parent = nullptr);
    // Absent on any failure.
    void fetchUserStats(QObject* context, std::function<void(const std::optional<UserStats>&)> done);

private:
    HttpClient* _http;
};

// Registered and online user counts, refreshed every five minutes.
class StatsProvider : public QObject {
    Q_OBJECT
public:
    // 300000 ms is 5 × 60 × 1000.
    static constexpr int kRefreshMs = 300000;
    explicit StatsProvider(StatsService* service, QObject* parent = nullptr);
    ~StatsProvider() override;

    int totalUsers() const { return _totalUsers; }
    int onlineUsers() const { return _onlineUsers; }
    void start();
    void fetch();
    void dispose();

Q_SIGNALS:
    void changed();

private:
    StatsService* _service;
    int _totalUsers = 0;
    int _onlineUsers = 0;
    // Held by value, so the timer lives and dies with the provider and needs no parent.
    QTimer _timer;
};
