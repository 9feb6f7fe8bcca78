/*
 * Builds the two planner screens on top of the shared PlannerProvider. PlannerPage stacks a
 * wrapping row of play-type tabs, a tools row with a free-plans button and a name search, and a
 * PlannerGrid. FavoritesPage stacks a header band with a refresh button over a PlannerGrid that
 * has no name filter. A tab click writes the current lottery's code and the tab's play type into
 * the provider's filter. Every provider `changed` signal then redraws the tab highlight from the
 * provider. Search text goes straight to the grid's name filter and is reported through
 * `nameQueryChanged`.
 */
#include "planners/planner_pages.h"

#include "app/app_context.h"
#include "components/flow_layout.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Highlighted while the provider has no play type yet. It equals the first tab's text, so that tab
// shows as selected by default.
const QString kDefaultPlayType = QStringLiteral("二星直选");

// A one-pixel horizontal divider styled by the theme's Rule role. The caller adds it to a layout,
// which then positions it.
QWidget* hRule(QWidget* parent) {
    auto* r = new QWidget(parent);
    Theme::setRole(r, Theme::Role::Rule);
    r->setFixedHeight(1);
    return r;
}

} // namespace

PlannerPage::PlannerPage(AppContext* ctx, const QString& nameQuery, std::function<void(const Planner&)> onTap,
                         QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
    QWidget* page = this;
    setObjectName(QStringLiteral("plannerPage"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Order from top to bottom: tabs, divider, tools row, grid. The grid alone gets stretch factor
    // 1, so it takes all remaining height.
    lay->addWidget(buildPlayTypeTabs());
    lay->addWidget(hRule(page));

    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(8, 8, 8, 0);
    auto* free = new QPushButton(QStringLiteral("免费计划"), page);
    free->setObjectName(QStringLiteral("freePlans"));
    Theme::setRole(free, Theme::Role::PrimaryButton);
    auto* search = new QLineEdit(page);
    search->setObjectName(QStringLiteral("plannerSearch"));
    search->setPlaceholderText(QStringLiteral("输入计划师名称搜索"));
    search->setAccessibleName(QStringLiteral("输入计划师名称搜索"));
    // The incoming query seeds both the field and the grid filter, so the two agree from the
    // start. Without the grid call, a non-empty search box would sit over an unfiltered grid.
    search->setText(nameQuery);
    auto* go = new QPushButton(QStringLiteral("搜索"), page);
    go->setObjectName(QStringLiteral("plannerSearchGo"));
    Theme::setRole(go, Theme::Role::SecondaryButton);
    tools->addWidget(free);
    tools->addWidget(search, 1);
    tools->addWidget(go);
    lay->addLayout(tools);

    auto* grid = new PlannerGrid(_ctx->planners(), std::move(onTap), page);
    // Must match the text set into the search field above; the apply lambda keeps the two in step
    // after this.
    grid->setNameFilter(nameQuery);
    lay->addWidget(grid, 1);
    // Search filters the grid by planner name; "免费计划" clears it and shows every planner.
    auto apply = [this, search, grid] {
        const QString query = search->text().trimmed();
        grid->setNameFilter(query);
        Q_EMIT nameQueryChanged(query);
    };
    // The grid is the connection context, so these connections are dropped when the grid is
    // destroyed.
    connect(go, &QPushButton::clicked, grid, apply);
    connect(search, &QLineEdit::returnPressed, grid, apply);
    // Besides clearing the search, this turns off the provider's subscribed-only mode. The mode is
    // toggled only when it is on, because toggling it when off would switch it on.
    connect(free, &QPushButton::clicked, grid, [this, search, grid] {
        search->clear();
        grid->setNameFilter(QString());
        Q_EMIT nameQueryChanged(QString());
        PlannerProvider* planners = _ctx->planners();
        if (planners->showOnlySubscribed())
            planners->toggleShowOnlySubscribed();
    });
}

QWidget* PlannerPage::buildPlayTypeTabs() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("playTypeTabs"));
    auto* lay = new FlowLayout(row);
    lay->setContentsMargins(8, 8, 8, 8);
    PlannerProvider* planners = _ctx->planners();
    const QStringList tabs{QStringLiteral("二星直选"), QStringLiteral("三星直选"), QStringLiteral("四星直选"),
                           QStringLiteral("五星直选"), QStringLiteral("二星混选"), QStringLiteral("三星混选"),
                           QStringLiteral("定位胆")};
    QList<QPushButton*> buttons;
    for (const QString& t : tabs) {
        auto* b = new QPushButton(t, row);
        b->setObjectName(QStringLiteral("tab:") + t);
        b->setCursor(Qt::PointingHandCursor);
        buttons << b;
        lay->addWidget(b);
        // Each lambda captures its own tab text. If the current lottery name has no code,
        // `nameToCode` yields nothing and the provider's filter is left unchanged.
        connect(b, &QPushButton::clicked, this, [this, t] {
            if (const auto code = _ctx->api()->nameToCode(_ctx->lottery()->currentLotteryType()))
                _ctx->planners()->setFilter(*code, t);
        });
    }
    // This tab is disabled and is not put in `buttons`, so `restyle` never highlights it.
    auto* more = new QPushButton(QStringLiteral("更多开发中..."), row);
    more->setObjectName(QStringLiteral("tab:more"));
    more->setEnabled(false);
    Theme::setRole(more, Theme::Role::PillButton);
    lay->addWidget(more);
    // Captures the button list and provider pointer by value because it outlives this function. A
    // button is On only when its text equals the selected play type. A play type that matches no
    // tab leaves every tab unhighlighted.
    auto restyle = [buttons, planners] {
        const QString sel = planners->playType().value_or(kDefaultPlayType);
        for (QPushButton* b : buttons) {
            const bool on = b->text() == sel;
            Theme::setRole(b, Theme::Role::PillButton, on ? Theme::Tone::On : Theme::Tone::None);
        }
    };
    // Run once now, so the highlight is right before the first `changed` signal arrives.
    restyle();
    // The row is the connection context, so the restyle stops when the row is destroyed.
    connect(planners, &PlannerProvider::changed, row, restyle);
    return row;
}

// Unlike PlannerPage, this page has no tabs and no name filter: the grid shows whatever the
// provider supplies.
FavoritesPage::FavoritesPage(PlannerProvider* planners, std::function<void(const Planner&)> onTap, QWidget* parent)
    : QWidget(parent) {
    QWidget* page = this;
    setObjectName(QStringLiteral("favoritesPage"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* band = new QWidget(page);
    band->setObjectName(QStringLiteral("favoritesHeader"));
    Theme::setRole(band, Theme::Role::Band, Theme::Tone::Warning);
    auto* bl = new QHBoxLayout(band);
    bl->setContentsMargins(12, 10, 12, 10);
    auto* star = new QLabel(band);
    star->setPixmap(Icon::pixmap(QStringLiteral("star"), Theme::amber, 24));
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("我的收藏"), band);
    Theme::setRole(title, Theme::Role::Heading);
    auto* sub = new QLabel(QStringLiteral("聚合显示已订阅的所有计划师（跨彩种、跨玩法）"), band);
    sub->setWordWrap(true);
    Theme::setRole(sub, Theme::Role::Caption);
    texts->addWidget(title);
    texts->addWidget(sub);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), band);
    refresh->setObjectName(QStringLiteral("favoritesRefresh"));
    refresh->setFlat(true);
    refresh->setIcon(Icon::make(QStringLiteral("refresh"), Theme::amber, 18));
    // The page keeps no state of its own; refreshing is left entirely to the provider.
    connect(refresh, &QPushButton::clicked, planners, &PlannerProvider::refresh);
    bl->addWidget(star);
    // The text column gets stretch 1, so the subtitle wraps in the width left between the star and
    // the refresh button.
    bl->addLayout(texts, 1);
    bl->addWidget(refresh);
    lay->addWidget(band);
    lay->addWidget(hRule(page));
    lay->addWidget(new PlannerGrid(planners, std::move(onTap), page), 1);
}
