#pragma once
#include "planners/planner.h"

#include <QObject>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <optional>

class PlannerService;
class SocketService;
struct PlannerEmitEvent;
struct PlannerVerifiedEvent;
class Clock;

// The planners on screen in one of three modes (filter, favourites, AI), kept current by a
// 60-second refresh and live socket events; bursts of events give one notification.
class PlannerProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 60000;
    static constexpr int kNotifyDebounceMs = 200;
    static constexpr int kNotifyMaxWaitMs = 1000;
    static constexpr int kKnownEmissions = 16; // per planner, for telling repeated events apart

    PlannerProvider(PlannerService* service, SocketService* socket, const Clock* clock, QObject* parent = nullptr);
    ~PlannerProvider() override;

    const QList<Planner>& planners() const { return _planners; }
    const std::optional<QString>& lotteryCode() const { return _lotteryCode; }
    const std::optional<QString>& playType() const { return _playType; }
    bool isLoading() const { return _isLoading; }
    const std::optional<QString>& error() const { return _error; }
    bool showOnlySubscribed() const { return _showOnlySubscribed; }
    bool isMyFavorites() const { return _isMyFavorites; }
    bool isAiMode() const { return _isAiMode; }
    PlannerService* service() const { return _service; }
    std::optional<Planner> plannerById(qint64 id) const;

    void setFilter(const QString& code, const QString& type);
    void refresh();
    void startAutoRefresh();
    void enterAiMode();
    void enterMyFavorites();
    // `done(true)` when the change went through (service failures set error(); transport
    // failures are reported through `failure`).
    void subscribe(qint64 id, std::function<void(bool ok, const QString& failure)> done = {});
    void unsubscribe(qint64 id, std::function<void(bool ok, const QString& failure)> done = {});
    void toggleShowOnlySubscribed();
    QList<Planner> filteredPlanners() const;
    void dispose();

    void handleEmit(const PlannerEmitEvent& e);
    void handleVerified(const PlannerVerifiedEvent& e);

Q_SIGNALS:
    void changed();
    // Each live emission, and each verification of one, as it arrives: changed() comes once per
    // burst and latestEmission() keeps only the newest. A verification carries only the id and
    // the verification fields.
    void emissionArrived(qint64 plannerId, const PlannerEmission& emission);

private:
    void scheduleNotify();
    // How far an event says its emission got: the running period, or past all of them once settled.
    static int progressOf(const PlannerVerifiedEvent& e);
    // Records the progress and says whether it is news for that emission.
    bool advanceVerified(qint64 plannerId, qint64 emissionId, int progress);
    void setSubscribed(qint64 id, bool subscribed, std::function<void(bool, const QString&)> done);
    Planner* find(qint64 id);

    PlannerService* _service;
    SocketService* _socket;
    const Clock* _clock;
    QList<Planner> _planners;
    std::optional<QString> _lotteryCode;
    std::optional<QString> _playType;
    bool _isLoading = false;
    quint64 _refreshSerial = 0;
    std::optional<QString> _error;
    bool _showOnlySubscribed = false;
    bool _isMyFavorites = false;
    bool _isAiMode = false;
    QTimer _autoRefreshTimer;
    QTimer _notifyTimer;
    bool _notifyPending = false;
    QElapsedTimer _pendingSince;
    // planner -> emission -> how far its verification has got (see progressOf); a few
    // emissions per planner, the newest ids.
    QHash<qint64, QMap<qint64, int>> _verifiedProgress;
    QList<QMetaObject::Connection> _feeds;
};
