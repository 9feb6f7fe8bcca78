#pragma once
#include "plans/plan_record.h"

#include <QString>
#include <QTime>
#include <optional>

class PlanProvider;

// What the plan text panel shows besides the text itself.
namespace PlanTextPanelModel {

// The realised result of the finished plans of a view; running plans are left out.
struct RealisedProfit {
    double total = 0;
    double rate = 0; // percent of the stake

    QString totalText() const; // "13.80 元", after the caption "实际盈利: "
    QString rateText() const;  // "230.00%", after the caption "实际收益率: "
    // Losses are shown green, everything else red; judged on the shown value, so a rounded
    // zero is never green.
    bool totalIsLoss() const;
    bool rateIsLoss() const;
};

// None when the view has no plans at all: the panel then shows no profit bar.
std::optional<RealisedProfit> realisedProfit(const QList<PlanRecord>& viewPlans);
// The same over the store's current view, read in place.
std::optional<RealisedProfit> realisedProfit(const PlanProvider& plans);

QString templateText(const QString& templateName); // "当前模板: 系统默认"
QString updatedText(const QTime& at);              // "最后更新: 09:05:07"
QString emptyHint();

} // namespace PlanTextPanelModel
