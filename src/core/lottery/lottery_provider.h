#pragma once
#include "lottery/api_service.h"
#include "net/socket_service.h"

#include <QObject>
#include <QTimer>

class Clock;
class Preferences;

// The selected lottery, its latest draw and the countdown to the next one.
// changed() fires on data changes; the once-a-second countdown has its own signal so a tick
// repaints the badge only.
class LotteryProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 30000;
    static constexpr int kTickMs = 1000;
    // When the countdown runs out the new draw is fetched at once and then every few seconds,
    // a bounded number of times, before the 30-second rhythm resumes.
    static constexpr int kChaseMs = 3000;
    static constexpr int kChaseTries = 10;
    // A catalogue that failed to load is retried with a doubling pause.
    static constexpr int kCatalogueRetryFirstMs = 2000;
    static constexpr int kCatalogueRetryMaxMs = 60000;

    enum class CatalogueState { Loading, Failed, Loaded };

    // `prefs` (optional) remembers the selected lottery across runs.
    LotteryProvider(ApiService* api, const Clock* clock, Preferences* prefs = nullptr, QObject* parent = nullptr);
    ~LotteryProvider() override;

    const QString& currentLotteryType() const { return _currentLotteryType; }
    const QString& currentIssue() const { return _currentIssue; }
    const QList<int>& latestNumbers() const { return _latestNumbers; }
    // The code of the latest draw as the server sent it ("" until one is known).
    const QString& latestCode() const { return _latestCode; }
    const QString& latestOpenDate() const { return _latestOpenDate; }
    int countdown() const { return _countdown; }
    std::optional<LotteryMeta> currentMeta() const;
    int currentIntervalSeconds() const;
    ApiService* api() const { return _api; }
    bool initialized() const { return _initialized; }
    CatalogueState catalogueState() const { return _catalogueState; }
    bool chasingDraw() const { return _chasing; }
    // A poll or a catalogue request is under way.
    bool busy() const { return _pollsInFlight > 0 || _catalogueInFlight; }

    void fetchLatestData();
    void fetchPlanners() { Q_EMIT changed(); }
    void changeLotteryType(const QString& name);
    // Loads the catalogue now instead of at the next back-off step (the picker's 重试).
    void retryCatalogue();
    void dispose();

    // A draw pushed on the live channel, taken as if a poll had found it. A draw already known
    // changes nothing; one that does not directly follow the newest known draw of its lottery
    // (the channel was down, the lottery not polled yet) asks for a poll instead, so the draws
    // in between are signalled too.
    void applyLiveDraw(const LotteryDrawEvent& e);

    // One countdown tick (the timer calls it; tests may too). Draw chasing and catalogue
    // retries are timed here, on the injected clock.
    void tick();

    // Seconds to the next draw from the open time text (ISO 8601, local without a zone).
    static int calcCountdown(const QString& openDate, int interval, const QDateTime& now);

Q_SIGNALS:
    void changed();
    void countdownChanged(int seconds);
    void catalogueStateChanged(LotteryProvider::CatalogueState state);
    // A newly seen draw of the selected lottery: its issue and the comma-separated digits.
    void newDraw(const QString& issue, const QString& code);
    // A newly seen draw of any lottery in the feed, by lottery name, oldest first when a poll
    // brings several. Plans follow this one: each lottery's plans need its own draws, also
    // while another lottery is selected.
    void lotteryDraw(const QString& lottery, const QString& issue, const QString& code);

private:
    void init();
    void loadCatalogue();
    void applyCatalogue();
    void startChase();
    void chasePoll();
    void updateFromCache(bool signalNewDraw);
    void calcCountdownFromOpenDate();
    void signalLotteryDraws();
    void settleChase();
    void keepPushedDraws(ApiService::DrawMap& polled);
    const LotteryMeta* metaForCode(const QString& code) const;

    ApiService* _api;
    const Clock* _clock;
    Preferences* _prefs;
    QString _currentLotteryType = QStringLiteral("腾讯分分彩");
    QString _currentIssue = QStringLiteral("----");
    QList<int> _latestNumbers{0, 0, 0, 0, 0};
    QString _latestCode;
    QString _latestOpenDate;
    int _countdown = 60;
    ApiService::DrawMap _cache;
    // Pushed draws a poll has not confirmed yet, by lottery code: a poll answered before the
    // push must not take them back.
    QHash<QString, QList<QJsonObject>> _pushedAhead; // newest first
    QHash<QString, QString> _lastSeenIssue; // lottery code -> newest issue already signalled
    QTimer _fetchTimer;
    QTimer _countdownTimer;
    bool _initialized = false;

    CatalogueState _catalogueState = CatalogueState::Loading;
    bool _catalogueInFlight = false;
    int _catalogueRetryMs = 0;
    QDateTime _nextCatalogueAttempt;

    QDateTime _drawDueAt; // when the countdown shown now runs out
    int _pollsInFlight = 0;
    bool _chasing = false;
    QString _chaseFrom; // the issue that was current when the countdown ran out
    int _chaseTries = 0;
    QDateTime _nextChasePoll;
};
