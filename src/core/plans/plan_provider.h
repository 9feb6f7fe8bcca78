#pragma once
#include "plans/plan_record.h"
#include "plans/plan_template.h"

#include <QObject>
#include <QSet>
#include <optional>

class PlanService;
class LotteryCatalogue;

// The user's manual plans: loaded per view (lottery, play type), submitted optimistically,
// verified on the client against each new draw, and rendered as shareable text.
class PlanProvider : public QObject {
    Q_OBJECT
public:
    PlanProvider(PlanService* service, const LotteryCatalogue* catalogue, QObject* parent = nullptr);

    const QList<PlanRecord>& plans() const { return _plans; }
    QList<PlanRecord> currentPlans() const;
    const QString& currentPlayType() const { return _currentPlayType; }
    const QString& currentLotteryType() const { return _currentLotteryType; }
    const std::optional<QString>& lastError() const { return _lastError; }
    const QSet<QString>& loadedKeys() const { return _loadedKeys; }
    TemplatePtr planTemplate() const { return _template; }
    void setTemplate(TemplatePtr t) { _template = std::move(t); }

    void setCurrentLotteryType(const QString& name);
    void setCurrentPlayType(const QString& playType);
    // Loads the current view if it never was; the main screen calls this once at start so the
    // starting view shows its stored plans without a switch away and back.
    void ensureCurrentLoaded();
    void refresh(const QString& lottery, const QString& playType);
    void submitPlan(const PlanRecord& plan);
    void clearAll();
    void onNewDraw(const QString& issue, const QString& code);

    QString generatePlanText(const PlanRecord& plan) const;
    QString generateDetailText(const PlanRecord& plan) const;
    QString getAllPlansText() const;
    static QString _shortIssue(const QString& issue);
    static QString _key(const QString& lottery, const QString& playType);

Q_SIGNALS:
    void changed();

private:
    void _ensureLoaded(const QString& lottery, const QString& playType);
    void _syncSubmit(const PlanRecord& plan);
    void _syncClear(const QString& lottery, const QString& playType, const QList<PlanRecord>& removed);
    void sortByCreated();
    static QString successLine(int finished, int won, bool twoDecimals);

    PlanService* _service;
    const LotteryCatalogue* _catalogue;
    QList<PlanRecord> _plans;
    TemplatePtr _template;
    QString _currentPlayType = QStringLiteral("定位胆");
    QString _currentLotteryType = QStringLiteral("腾讯分分彩");
    QSet<QString> _loadedKeys;
    QSet<QString> _loading;
    std::optional<QString> _lastError;
};
