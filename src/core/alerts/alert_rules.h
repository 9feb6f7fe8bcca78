#pragma once
#include "alerts/alert.h"
#include "alerts/alert_settings.h"
#include "lottery/lottery_meta.h"
#include "plans/plan_record.h"

#include <QList>
#include <optional>

struct PlannerEmission;

// The alert rules: pure functions from what happened to the alerts it raises. Each alert's key
// names its event, so the caller can tell an event it has raised before.
namespace AlertRules {

// The history the longest-omission rule needs before it speaks: a short history makes every
// streak look long.
constexpr int kMinOmissionHistory = 100;

// Periods missed in a row at the end of the plan's results.
int trailingMisses(const PlanRecord& plan);

// What the plan rules need of a plan's earlier state. Kept instead of the plans themselves: a
// kept copy of the store's list would make its next change copy every plan.
struct PlanState {
    QString id;
    bool running = false;
    int misses = 0; // in a row at the end of its results
};
QList<PlanState> planStates(const QList<PlanRecord>& plans);

// A plan alert before its texts are written, with the plan it speaks of (in the newer state).
struct PlanAlert {
    Alert alert; // kind, key, lottery and play type
    const PlanRecord* plan = nullptr;
};

// Plans that won or lost, and running plans whose misses in a row just reached the player's N,
// between two states of the plan store. Plans `before` does not hold were only loaded: they
// raise nothing. Cheap per plan: a draw can decide thousands, and only the few alerts that are
// kept or shown need their texts (writeTexts).
QList<PlanAlert> planChanges(const QList<PlanState>& before, const QList<PlanRecord>& after, const AlertSettings& s);
// The title and body of a plan alert.
void writeTexts(Alert& alert, const PlanRecord& plan);
// planChanges with their texts.
QList<Alert> planAlerts(const QList<PlanRecord>& before, const QList<PlanRecord>& after, const AlertSettings& s);

// Alerts raised together that are notified one by one (as many as one draw raises by itself: the
// draw and an omission at each of five places); more than that make one summary.
constexpr int kMostNotifiedEach = 6;

// One notice for many alerts raised together ("120 条新提醒": how many of each kind). It names
// the lottery and play type they share, if they do, so that it opens their page.
Alert summary(const QList<Alert>& alerts);

// A subscribed planner's new emission; `lottery` is the display name of its lottery.
std::optional<Alert> plannerAlert(qint64 plannerId, const QString& plannerName, const QString& lottery,
                                  const PlannerEmission& e, const AlertSettings& s);

// Omissions that the newest draw of `history` (oldest first) carried to the longest the history
// shows before them, or to the player's threshold; followed lotteries only.
QList<Alert> omissionAlerts(const QString& lottery, const QList<DrawRecord>& history, const AlertSettings& s);

// The draw itself, for a followed lottery when the player asked for every draw.
std::optional<Alert> drawAlert(const QString& lottery, const QString& issue, const QString& code,
                               const AlertSettings& s);

} // namespace AlertRules
