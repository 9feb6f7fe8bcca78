/*
 * Computes the panel's realised profit bar from a tally of finished plans and formats its
 * captions, amounts and percent values as text.
 */
#include "plans/plan_text_panel_model.h"

#include "plans/plan_provider.h"

#include "plans/plan_tally.h"
#include "util/text_numbers.h"

namespace PlanTextPanelModel {

QString RealisedProfit::totalText() const { return TextNumbers::money(total) + QStringLiteral(" 元"); }

QString RealisedProfit::rateText() const { return TextNumbers::money(rate) + QLatin1Char('%'); }

// Checks the leading minus of the formatted amount, not the sign of the raw double.
bool RealisedProfit::totalIsLoss() const { return TextNumbers::money(total).startsWith(QLatin1Char('-')); }

bool RealisedProfit::rateIsLoss() const { return TextNumbers::money(rate).startsWith(QLatin1Char('-')); }

std::optional<RealisedProfit> realisedProfit(const QList<PlanRecord>& viewPlans) {
    // Only an empty list gives none; a list of running plans alone gives a zero total and rate.
    if (viewPlans.isEmpty())
        return std::nullopt;
    PlanTally tally;
    for (const PlanRecord& p : viewPlans)
        tally.add(p);
    return RealisedProfit{tally.profit(), tally.returnRate()};
}

std::optional<RealisedProfit> realisedProfit(const PlanProvider& plans) {
    PlanTally tally;
    bool any = false;
    for (const PlanRecord& p : plans.plans()) {
        // Plans of other play or lottery types are skipped, and any records whether a plan of the
        // current view was seen.
        if (p.playType != plans.currentPlayType() || p.lotteryType != plans.currentLotteryType())
            continue;
        any = true;
        tally.add(p);
    }
    if (!any)
        return std::nullopt;
    return RealisedProfit{tally.profit(), tally.returnRate()};
}

QString templateText(const QString& templateName) { return QStringLiteral("当前模板: ") + templateName; }

QString updatedText(const QTime& at) { return QStringLiteral("最后更新: ") + at.toString(QStringLiteral("HH:mm:ss")); }

QString emptyHint() { return QStringLiteral("提交计划后，这里显示文本计划"); }

} // namespace PlanTextPanelModel
