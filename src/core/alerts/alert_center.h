#pragma once
#include "alerts/alert.h"
#include "alerts/alert_log.h"
#include "alerts/alert_rules.h"
#include "alerts/alert_settings.h"
#include "lottery/lottery_meta.h"
#include "planners/planner.h"
#include "plans/plan_record.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class Clock;
class Preferences;
class AuthProvider;
class LotteryProvider;
class PlanProvider;
class PlannerProvider;
class PlannerService;
class SocketService;
class VerifyService;

// Where alerts go on the desktop; the program's is the tray, tests use a fake.
class AlertNotifier {
public:
    virtual ~AlertNotifier() = default;
    virtual void notify(const Alert& alert) = 0;
};

// The state objects an alert center listens to.
struct AlertSources {
    AuthProvider* auth = nullptr;
    LotteryProvider* lottery = nullptr;
    PlanProvider* plans = nullptr;
    PlannerProvider* planners = nullptr;
    PlannerService* plannerService = nullptr;
    SocketService* socket = nullptr;
    VerifyService* history = nullptr;
};

// Feeds what happens (plan store changes, draws, planner emissions) through the rules, raises
// each event once, records it and hands it to the notifier unless quiet hours are on.
class AlertCenter : public QObject {
    Q_OBJECT
public:
    // Draws of a followed lottery kept for the omission rule.
    static constexpr int kHistoryDraws = 1000;

    AlertCenter(Preferences* prefs, const Clock* clock, QObject* parent = nullptr);

    void setNotifier(AlertNotifier* notifier) { _notifier = notifier; }
    AlertNotifier* notifier() const { return _notifier; }
    const AlertSettings& settings() const { return _settings; }
    void setSettings(const AlertSettings& s);
    const AlertLog& log() const { return _log; }
    void clearLog();

    // Wires the center to the program's state objects (once).
    void follow(const AlertSources& sources);

    // The feeds; `follow` connects them, tests call them directly.
    void plansChanged(const QList<PlanRecord>& plans);
    void drawArrived(const QString& lottery, const QString& issue, const QString& code);
    // The loaded history of a lottery, oldest first; later draws are appended by drawArrived.
    void setHistory(const QString& lottery, QList<DrawRecord> draws);
    bool hasHistory(const QString& lottery) const { return _history.contains(lottery); }
    void setSubscribed(const Planner& planner, bool subscribed);
    bool isSubscribed(qint64 plannerId) const { return _subscribed.contains(plannerId); }
    std::optional<Planner> subscribedPlanner(qint64 plannerId) const;
    void plannerEmitted(qint64 plannerId, const PlannerEmission& emission, const QString& lottery);

Q_SIGNALS:
    void logChanged();
    void settingsChanged();

private:
    // `writeTexts(i, alert)` gives alerts[i] its texts when it is recorded; none when they came
    // with them.
    void deliver(QList<Alert> alerts, const std::function<void(qsizetype, Alert&)>& writeTexts = {});
    void loadHistories();
    void loadSubscriptions();

    Preferences* _prefs;
    const Clock* _clock;
    AlertNotifier* _notifier = nullptr;
    AlertSettings _settings;
    AlertLog _log;
    QSet<QString> _raised; // keys raised in this run, beyond what the record still holds
    QList<AlertRules::PlanState> _plans;
    QHash<QString, QList<DrawRecord>> _history;
    QHash<qint64, Planner> _subscribed;
    AlertSources _sources;
    bool _loggedIn = false;
};
