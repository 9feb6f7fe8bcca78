#pragma once
#include "lottery/api_service.h"

#include <QObject>
#include <QTimer>

class Clock;

// The selected lottery, its latest draw and the countdown to the next one.
// changed() fires on data changes; the once-a-second countdown has its own signal so a tick
// repaints the badge only.
class LotteryProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 30000;
    static constexpr int kTickMs = 1000;

    LotteryProvider(ApiService* api, const Clock* clock, QObject* parent = nullptr);
    ~LotteryProvider() override;

    const QString& currentLotteryType() const { return _currentLotteryType; }
    const QString& currentIssue() const { return _currentIssue; }
    const QList<int>& latestNumbers() const { return _latestNumbers; }
    const QString& latestOpenDate() const { return _latestOpenDate; }
    int countdown() const { return _countdown; }
    std::optional<LotteryMeta> currentMeta() const;
    int currentIntervalSeconds() const;
    ApiService* api() const { return _api; }
    bool initialized() const { return _initialized; }

    void fetchLatestData();
    void fetchPlanners() { Q_EMIT changed(); }
    void changeLotteryType(const QString& name);
    void dispose();

    // One countdown tick (the timer calls it; tests may too).
    void tick();

    // Seconds to the next draw from the open time text (ISO 8601, local without a zone).
    static int calcCountdown(const QString& openDate, int interval, const QDateTime& now);

Q_SIGNALS:
    void changed();
    void countdownChanged(int seconds);
    // A newly seen draw of the selected lottery: its issue and the comma-separated digits.
    void newDraw(const QString& issue, const QString& code);
    // A newly seen draw of any lottery in the feed, by lottery name, oldest first when a poll
    // brings several. Plans follow this one: each lottery's plans need its own draws, also
    // while another lottery is selected.
    void lotteryDraw(const QString& lottery, const QString& issue, const QString& code);

private:
    void _init();
    void _updateFromCache(bool signalNewDraw);
    void _calcCountdownFromOpenDate();
    void _signalLotteryDraws();

    ApiService* _api;
    const Clock* _clock;
    QString _currentLotteryType = QStringLiteral("腾讯分分彩");
    QString _currentIssue = QStringLiteral("----");
    QList<int> _latestNumbers{0, 0, 0, 0, 0};
    QString _latestOpenDate;
    int _countdown = 60;
    ApiService::DrawMap _cache;
    QHash<QString, QString> _lastSeenIssue; // lottery code -> newest issue already signalled
    QTimer _fetchTimer;
    QTimer _countdownTimer;
    bool _initialized = false;
};
