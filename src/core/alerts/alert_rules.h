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

// Plans that won or lost, and running plans whose misses in a row just reached the player's N,
// between two states of the plan store. Plans `before` does not hold were only loaded: they
// raise nothing.
QList<Alert> planAlerts(const QList<PlanRecord>& before, const QList<PlanRecord>& after, const AlertSettings& s);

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
