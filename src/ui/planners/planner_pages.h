#pragma once
#include <QWidget>
#include <functional>

class AppContext;
class PlannerProvider;
struct Planner;

// The default content of the main screen: play-type tabs, the search row and the planner grid.
class PlannerPage : public QWidget {
    Q_OBJECT
public:
    PlannerPage(AppContext* ctx, const QString& nameQuery, std::function<void(const Planner&)> onTap,
                QWidget* parent = nullptr);

Q_SIGNALS:
    void nameQueryChanged(const QString& query);

private:
    QWidget* buildPlayTypeTabs();

    AppContext* _ctx;
};

// 我的收藏: the amber header band and the grid of subscribed planners.
class FavoritesPage : public QWidget {
    Q_OBJECT
public:
    FavoritesPage(PlannerProvider* planners, std::function<void(const Planner&)> onTap, QWidget* parent = nullptr);
};
