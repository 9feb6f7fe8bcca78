#pragma once
#include "plans/plan_record.h"
#include "plans/plan_template.h"

#include <QObject>
#include <QHash>
#include <QSet>
#include <optional>

class PlanService;
class LotteryCatalogue;
class TemplateProvider;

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
    // The template texts are written with: the template store's current one once followed,
    // so the text names the template the player chose, also after a restart.
    TemplatePtr planTemplate() const;
    void setTemplate(TemplatePtr t) { _template = std::move(t); }
    void followTemplates(TemplateProvider* templates);
    // Plans belong to one account: a different key (or none, after a logout) drops the loaded
    // plans and views, and answers still in flight for the previous account are ignored.
    void setAccount(const QString& accountKey);
    const QString& account() const { return _account; }

    void setCurrentLotteryType(const QString& name);
    void setCurrentPlayType(const QString& playType);
    // Loads the current view if it never was; the main screen calls this once at start so the
    // starting view shows its stored plans without a switch away and back.
    void ensureCurrentLoaded();
    void refresh(const QString& lottery, const QString& playType);
    void submitPlan(const PlanRecord& plan);
    void clearAll();
    // A draw of one lottery: only that lottery's running plans are judged by it.
    void onNewDraw(const QString& lottery, const QString& issue, const QString& code);
    // Listeners rebuild their texts; nothing is fetched.
    void notifyListeners();

    QString generatePlanText(const PlanRecord& plan) const;
    QString generateDetailText(const PlanRecord& plan) const;
    QString getAllPlansText() const;
    static QString shortIssue(const QString& issue);
    static QString planKey(const QString& lottery, const QString& playType);

Q_SIGNALS:
    void changed();

private:
    void ensureLoaded(const QString& lottery, const QString& playType);
    void syncSubmit(const PlanRecord& plan);
    void syncClear(const QString& lottery, const QString& playType, const QList<PlanRecord>& removed);
    void sortByCreated();
    void mergeByCreated(QList<PlanRecord> loaded);
    static QString successLine(int finished, int won, bool twoDecimals);
    static void appendPlanText(QString& out, const PlanRecord& plan, const PlanTemplate& t);

    PlanService* _service;
    const LotteryCatalogue* _catalogue;
    QList<PlanRecord> _plans;
    TemplatePtr _template;
    TemplateProvider* _templates = nullptr;
    QString _account;
    quint64 _generation = 0; // bumped per account, so stale answers are recognised
    QSet<QString> _submitting;             // local ids whose submission is in flight
    QHash<QString, quint64> _confirmedAt;  // id -> when the server confirmed its submission
    quint64 _clock = 0;                    // orders list requests and confirmations
    QString _currentPlayType = QStringLiteral("定位胆");
    QString _currentLotteryType = QStringLiteral("腾讯分分彩");
    QSet<QString> _loadedKeys;
    QSet<QString> _loading;
    std::optional<QString> _lastError;
};
