#pragma once
#include "planners/planner.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class HttpCall;
class PlannerProvider;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QScrollArea;

// One planner: today's figures, the emission in progress with its numbers, and the history.
class PlannerDetailDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxShown = 1000;

    PlannerDetailDialog(PlannerProvider* provider, Planner planner, QWidget* parent = nullptr);
    ~PlannerDetailDialog() override;

    Planner shown() const; // looked up by id on every redraw, so live changes show
    bool isLoading() const { return _loading; }
    const QList<PlannerEmission>& emissions() const { return _emissions; }
    void loadHistory();

    // Texts the body shows, for a list of emissions in server order.
    static std::optional<PlannerEmission> currentOf(const QList<PlannerEmission>& list);
    static QList<PlannerEmission> historyOf(const QList<PlannerEmission>& list);

private:
    void redraw();
    void redrawChrome();
    void onProviderChanged();
    // Folds the planner's live latest emission into the loaded list; true when it changed it.
    bool mergeLatest(const Planner& p);
    // Updates the row of that id; a full emission the body does not hold yet goes on top.
    bool merge(const PlannerEmission& live, bool isNew);
    void onEmissionArrived(qint64 plannerId, const PlannerEmission& emission);
    QWidget* buildHeader(const Planner& p);
    QWidget* buildStats();
    QWidget* buildBody();
    QWidget* buildCurrentBox(const PlannerEmission& e);
    QWidget* buildIdleBox(const Planner& p);
    QWidget* buildHistoryRow(const PlannerEmission& e);

    PlannerProvider* _provider;
    Planner _planner;
    QList<PlannerEmission> _emissions;
    std::optional<TodayStats> _todayStats;
    bool _loading = true;
    bool _bodyStale = false; // emissions merged since the body was drawn
    std::optional<QString> _error;
    QVBoxLayout* _root;
    QWidget* _header = nullptr;
    QWidget* _stats = nullptr;
    QScrollArea* _bodyScroll;
    QWidget* _bottomBar;
    PlannerColorState _bodyColor = PlannerColorState::gray; // the state the body was built for
    QLabel* _description;
    QPushButton* _subscribe;
    quint64 _loadSerial = 0;
    QPointer<HttpCall> _load;
};
