// The planner and draw events of the live channel, read apart from the connection so they can be
// checked (and fuzzed) without one.
#include "net/socket_service.h"

#include "net/json_read.h"

#include <algorithm>
#include <climits>

namespace {
// Narrows a 64-bit reading to int by saturation, so 5000000000 becomes INT_MAX instead of
// wrapping.
int toInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }
} // namespace

std::optional<PlannerEmitEvent> PlannerEmitEvent::fromPayload(const QJsonValue& payload) {
    // A non-object payload reads as an empty object, so every field takes its default. Here that
    // means plannerId 0 with ok still true, so the event is still returned.
    const QJsonObject o = payload.toObject();
    bool ok = true;
    PlannerEmitEvent e;
    e.plannerId = JsonRead::strictInt(o.value(QLatin1String("plannerId")), 0, ok);
    if (!ok)
        return std::nullopt;
    e.emission = o.value(QLatin1String("emission")).toObject();
    return e;
}

std::optional<PlannerVerifiedEvent> PlannerVerifiedEvent::fromPayload(const QJsonValue& payload) {
    const QJsonObject o = payload.toObject();
    bool ok = true;
    PlannerVerifiedEvent e;
    // One ok flag collects all the strict reads, so a wrong type in any of plannerId,
    // currentPeriodIndex, winAtPeriod or emissionId rejects the whole event. The flag is checked
    // only after the last read.
    e.plannerId = JsonRead::strictInt(o.value(QLatin1String("plannerId")), 0, ok);
    e.lotteryCode = JsonRead::text(o.value(QLatin1String("lotteryCode")));
    const QJsonValue hit = o.value(QLatin1String("isHit"));
    // Only a JSON true counts; the string "true" or the number 1 reads as false.
    e.isHit = hit.isBool() && hit.toBool();
    e.status = JsonRead::text(o.value(QLatin1String("status")), QStringLiteral("inProgress"));
    e.currentPeriodIndex = toInt(JsonRead::strictInt(o.value(QLatin1String("currentPeriodIndex")), 1, ok));
    e.winAtPeriod = toInt(JsonRead::strictInt(o.value(QLatin1String("winAtPeriod")), 0, ok));
    e.winCode = JsonRead::text(o.value(QLatin1String("winCode")));
    e.emissionId = JsonRead::strictInt(o.value(QLatin1String("emissionId")), 0, ok);
    if (!ok)
        return std::nullopt;
    return e;
}

std::optional<LotteryDrawEvent> LotteryDrawEvent::fromPayload(const QJsonValue& payload) {
    const QJsonObject o = payload.toObject();
    const QJsonValue lottery = o.value(QLatin1String("lotteryCode"));
    const QJsonValue issue = o.value(QLatin1String("issue"));
    const QJsonValue code = o.value(QLatin1String("code"));
    // A draw without any of these cannot be placed or verified; the next poll brings it whole.
    if (!lottery.isString() || !issue.isString() || !code.isString())
        return std::nullopt;
    LotteryDrawEvent e{lottery.toString(), issue.toString(), code.toString(),
                       JsonRead::text(o.value(QLatin1String("openDate")))};
    // Strings that are present but empty are rejected too; only openDate may be absent or empty.
    if (e.lotteryCode.isEmpty() || e.issue.isEmpty() || e.code.isEmpty())
        return std::nullopt;
    return e;
}
