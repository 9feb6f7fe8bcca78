#include "home/home_page.h"

#include "components/snackbar.h"

#include "accounts/auth_provider.h"
#include "ads/ad_banner.h"
#include "ads/ad_provider.h"
#include "updates/stats_provider.h"
#include "updates/update_banner.h"
#include "app/app_context.h"
#include "app/feature_registry.h"
#include "components/flow_layout.h"
#include "components/icon_button.h"
#include "home/bars.h"
#include "home/home_drawer.h"
#include "home/lottery_header.h"
#include "home/side_menu.h"
#include "lottery/lottery_provider.h"
#include "planners/planner_detail_dialog.h"
#include "planners/planner_pages.h"
#include "planners/planner_provider.h"
#include "plans/plan_provider.h"
#include "platform/preferences.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using Responsive::WindowClass;

namespace {

const QString kLastFeature = QStringLiteral("last_menu_id");
// Earlier builds remembered the menu label and its section; read once, then the id.
const QString kLegacyLastItem = QStringLiteral("last_menu_item");
const QString kLegacyLastCategory = QStringLiteral("last_menu_category");
const QString kDefaultPlayType = QStringLiteral("二星直选");
constexpr int kTabletPanelMinimum = 200;
constexpr int kMobileChrome = 120; // the app bar and a glimpse of the bands above the content

HomePage::PanelFactory& planPanelFactory() {
    static HomePage::PanelFactory f;
    return f;
}

QWidget* rule(bool vertical, QWidget* parent) {
    auto* r = new QWidget(parent);
    Theme::setRole(r, Theme::Role::Rule);
    if (vertical)
        r->setFixedWidth(1);
    else
        r->setFixedHeight(1);
    return r;
}

} // namespace

void HomePage::registerPlanTextPanel(PanelFactory f) { planPanelFactory() = std::move(f); }
bool HomePage::hasPlanTextPanel() { return bool(planPanelFactory()); }
QString HomePage::defaultPlayType() { return kDefaultPlayType; }

HomePage::HomePage(AppContext* ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("homePage"));
    // First use of the state objects, in their registration order.
    LotteryProvider* lottery = _ctx->lottery();
    _ctx->templates();
    _ctx->plans();
    _ctx->planners();
    _ctx->alerts();
    // The AI state object runs its start-up refresh and automatic mode whether or not its
    // screens are ever opened.
    if (_ctx->settings().aiEnabled)
        _ctx->ai();

    _header = new LotteryHeader(lottery, [this](const QString& name) { changeLotteryType(name); }, this);
    _menu = new SideMenu(_ctx->settings().aiEnabled,
                         [this](const QString& c, const QString& i) { onMenuSelected(c, i); }, this);
    const auto openAiSettings = [this] { onMenuSelected(QStringLiteral("AI 设置"), QStringLiteral("AI 设置")); };
    // The ad administration and alert dialogs are registered features reached from the bar.
    const auto openDialog = [this](const QString& id) { openFeature(id); };
    _userBar = new UserBar(_ctx, openAiSettings, openDialog, this);
    _statusBar = new StatusBar(_ctx, false, this);
    _mobileStatusBar = new StatusBar(_ctx, true, this);
    _updateBanner = new UpdateBanner(_ctx->versions(), &_ctx->preferences(), this);
    _adBanner = new AdBanner(_ctx->imageLoader(), _ctx->ads()->service(), this);
    connect(_ctx->ads(), &AdProvider::changed, this, &HomePage::refreshAds);
    connect(_ctx->stats(), &StatsProvider::changed, this, &HomePage::refreshCounts);
    refreshAds();
    refreshCounts();
    _contentHost = new QWidget(this);
    _contentHost->setObjectName(QStringLiteral("contentHost"));
    _contentLayout = new QVBoxLayout(_contentHost);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _panelHost = new QWidget(this);
    _panelHost->setObjectName(QStringLiteral("planPanelHost"));
    _panelLayout = new QVBoxLayout(_panelHost);
    _panelLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(_header), static_cast<QWidget*>(_menu), static_cast<QWidget*>(_userBar),
                       static_cast<QWidget*>(_statusBar), static_cast<QWidget*>(_mobileStatusBar), _contentHost, _panelHost,
                       static_cast<QWidget*>(_updateBanner), static_cast<QWidget*>(_adBanner)})
        w->hide();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _drawer = new HomeDrawer(_ctx->auth(), this);
    const QList<QToolButton*> drawerActions = makeUserActions(_ctx, openAiSettings, openDialog, _drawer->panel());
    _drawer->setActions(drawerActions);
    showUserActions(_ctx, drawerActions);
    connect(_ctx->auth(), &AuthProvider::changed, this, [this, drawerActions] { showUserActions(_ctx, drawerActions); });
    showContent();
}

HomePage::~HomePage() = default;

int HomePage::minimumWorkAreaHeight(WindowClass c) {
    // Below this the page scrolls as a whole rather than squeezing the panels further.
    return c == WindowClass::Desktop ? 400 : 260;
}

int HomePage::workAreaHeight() const { return _workArea ? _workArea->height() : 0; }

bool HomePage::needsPlanPanel() const { return FeatureRegistry::isPlayType(_selectedItem) && planPanelFactory(); }

void HomePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const WindowClass c = Responsive::classify(window()->width());
    if (!_laidOut || c != _class)
        relayout(c);
    _adBanner->fitWindow();
    fitContentWidth();
    // On narrow windows the page scrolls as a whole: the content gets a window's height of its
    // own below the bands, so panels that scroll inside (the chart's rows) are not squeezed.
    _contentHost->setMinimumHeight(_class == WindowClass::Mobile ? qMax(0, height() - kMobileChrome) : 0);
    _drawer->raise();
    _drawer->place();
}

void HomePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!_laidOut)
        relayout(Responsive::classify(window()->width()));
    if (!_appeared) {
        _appeared = true;
        // After the first frame: nothing here may delay it.
        QTimer::singleShot(0, this, &HomePage::firstAppearance);
    }
}

QString HomePage::currentCodeOrDefault() const {
    return _ctx->api()->nameToCode(_ctx->lottery()->currentLotteryType()).value_or(QStringLiteral("TXFFC"));
}

void HomePage::firstAppearance() {
    LotteryProvider* lottery = _ctx->lottery();
    PlanProvider* plans = _ctx->plans();
    PlannerProvider* planners = _ctx->planners();
    lottery->fetchLatestData();
    lottery->fetchPlanners();
    plans->setCurrentLotteryType(lottery->currentLotteryType());
    plans->ensureCurrentLoaded();
    planners->setFilter(currentCodeOrDefault(), kDefaultPlayType);
    planners->startAutoRefresh();
    // A catalogue that arrives late may move the lottery (a remembered one it no longer has)
    // and gives the planner filter its real code.
    connect(lottery, &LotteryProvider::catalogueStateChanged, this, [this](LotteryProvider::CatalogueState state) {
        if (state != LotteryProvider::CatalogueState::Loaded)
            return;
        const QString name = _ctx->lottery()->currentLotteryType();
        if (_ctx->plans()->currentLotteryType() != name)
            _ctx->plans()->setCurrentLotteryType(name);
        PlannerProvider* planners = _ctx->planners();
        const auto code = _ctx->api()->nameToCode(name);
        if (code && planners->lotteryCode() != code && !planners->isMyFavorites() && !planners->isAiMode())
            planners->setFilter(*code, planners->playType().value_or(kDefaultPlayType));
    });
    // The receiver outlives this screen: draws keep being verified while the login page shows.
    connect(lottery, &LotteryProvider::lotteryDraw, plans, &PlanProvider::onNewDraw, Qt::UniqueConnection);
    // What the login could not keep (the session or the password) is said once, here.
    auto showNotices = [this] {
        const QStringList notices = _ctx->auth()->takeNotices();
        if (!notices.isEmpty())
            Snackbar::show(this, notices.join(QLatin1Char('\n')), 6000, Theme::orange);
    };
    connect(_ctx->auth(), &AuthProvider::noticeAdded, this, showNotices);
    showNotices();
    if (const Feature* f = rememberedFeature()) {
        _selectedItem = f->label;
        if (f->activate)
            f->activate(this);
        showContent();
    }
}

const Feature* HomePage::rememberedFeature() {
    Preferences& prefs = _ctx->preferences();
    if (const auto id = prefs.getString(kLastFeature))
        return FeatureRegistry::byId(*id);
    const auto label = prefs.getString(kLegacyLastItem);
    if (!label)
        return nullptr;
    const Feature* f = FeatureRegistry::byLabel(*label);
    prefs.remove(kLegacyLastItem);
    prefs.remove(kLegacyLastCategory);
    if (f)
        prefs.setString(kLastFeature, f->id);
    return f;
}

void HomePage::openFeature(const QString& id) {
    if (const Feature* f = FeatureRegistry::byId(id)) {
        if (f->kind == Feature::Kind::Dialog && f->open)
            f->open(this);
        else
            onMenuSelected(f->category, f->label);
    }
}

std::optional<QString> HomePage::lotteryCode() const {
    return _ctx->api()->nameToCode(_ctx->lottery()->currentLotteryType());
}

void HomePage::onMenuSelected(const QString& category, const QString& item) {
    Q_UNUSED(category) // labels are unique; the section is the registry's
    if (_drawer->isVisible())
        _drawer->hide();
    _selectedItem = item;
    const Feature* f = FeatureRegistry::byLabel(item);
    const bool tool = f && f->kind == Feature::Kind::Dialog;
    // Tools open over the page and are never the remembered choice.
    if (f && !tool)
        _ctx->preferences().setString(kLastFeature, f->id);
    if (f && f->activate)
        f->activate(this);
    showContent();
    if (tool && f->open) {
        const auto open = f->open;
        QTimer::singleShot(0, this, [this, open] { open(this); });
    }
}

void HomePage::changeLotteryType(const QString& name) {
    _ctx->lottery()->changeLotteryType(name);
    _ctx->plans()->setCurrentLotteryType(name);
    PlannerProvider* planners = _ctx->planners();
    // Favourites and AI planners span every lottery: a new lottery must not drop those modes.
    if (planners->isMyFavorites() || planners->isAiMode())
        return;
    if (const auto code = _ctx->api()->nameToCode(name)) {
        planners->setFilter(*code, planners->playType().value_or(kDefaultPlayType));
    }
}

void HomePage::openPlannerDetail(const Planner& planner) {
    PlannerDetailDialog dialog(_ctx->planners(), planner, window());
    dialog.exec();
}

void HomePage::planPublished() {
    if (_class == WindowClass::Desktop || !_panelHost->isVisibleTo(this))
        return;
    // Below the page the new plan would be out of sight: bring the panel into view.
    for (QWidget* w = _panelHost->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(_panelHost, 0, 0);
            break;
        }
    }
}

void HomePage::refreshAds() {
    AdProvider* ads = _ctx->ads();
    _adBanner->setItems(AdBannerItem::orFallback(ads->left(), AdBannerItem::fallbackLeft()),
                        AdBannerItem::orFallback(ads->right(), AdBannerItem::fallbackRight()));
}

void HomePage::refreshCounts() {
    StatsProvider* stats = _ctx->stats();
    _statusBar->setCounts(stats->totalUsers(), stats->onlineUsers());
    _mobileStatusBar->setCounts(stats->totalUsers(), stats->onlineUsers());
}

QWidget* HomePage::buildPlannerPage() {
    auto* page = new PlannerPage(_ctx, _nameQuery, [this](const Planner& p) { openPlannerDetail(p); });
    // The query outlives the page: switching items and back keeps the filter.
    connect(page, &PlannerPage::nameQueryChanged, this, [this](const QString& q) { _nameQuery = q; });
    return page;
}

bool HomePage::drawerOpen() const { return _drawer->isVisible(); }

void HomePage::openDrawer() {
    _drawer->place();
    _drawer->raise();
    _drawer->show();
}

void HomePage::showContent() {
    if (_page) {
        _contentLayout->removeWidget(_page);
        _page->deleteLater();
    }
    _page = nullptr;
    // A factory may decline (a feature switched off in this build): the planner page shows.
    const Feature* f = FeatureRegistry::byLabel(_selectedItem);
    if (f && f->kind == Feature::Kind::Page && f->page)
        _page = f->page(this);
    if (!_page)
        _page = buildPlannerPage();
    _contentLayout->addWidget(_page);
    // A page's needs change once it knows its window (rows that stay whole from some width up).
    _page->installEventFilter(this);
    fitContentWidth();
    _menu->setSelectedItem(_selectedItem);

    const bool panel = needsPlanPanel();
    if (panel && !_panel) {
        _panel = planPanelFactory()(this);
        _panelLayout->addWidget(_panel);
    } else if (!panel && _panel) {
        _panel->deleteLater();
    }
    // Only the plan panel changes the arrangement; other switches swap the page alone.
    if (_laidOut && panel != _panelHost->isVisibleTo(this))
        relayout(_class);
    Q_EMIT contentChanged(_selectedItem);
}

bool HomePage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == _page && e->type() == QEvent::LayoutRequest)
        fitContentWidth();
    return QWidget::eventFilter(watched, e);
}

void HomePage::fitContentWidth() {
    if (!_contentScroll || !_page)
        return;
    // Beside the plan panel the content is never narrower than its page needs: the panel gives
    // way rather than the page being cut (its scroll area only scrolls vertically).
    const int bar = _contentScroll->verticalScrollBar()->sizeHint().width();
    const int width = needsPlanPanel() ? _page->minimumSizeHint().width() + bar : 0;
    if (_contentScroll->minimumWidth() != width)
        _contentScroll->setMinimumWidth(width);
}

std::tuple<QScrollArea*, QWidget*, QVBoxLayout*> HomePage::pageScroll() {
    auto* scroll = new QScrollArea(_container);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page scrolls only when the window is shorter than the bands and the work area's
    // minimum; its panels have their own bars.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    pl->addWidget(_updateBanner);
    pl->addWidget(_adBanner);
    pl->addWidget(_header);
    return {scroll, page, pl};
}

void HomePage::relayout(WindowClass c) {
    _class = c;
    _laidOut = true;
    // Park the long-lived bands, then drop the old arrangement. The content host must leave
    // its scroll area properly, or the old area keeps resizing it from its event filter.
    if (_contentScroll)
        _contentScroll->takeWidget();
    for (QWidget* w : {static_cast<QWidget*>(_header), static_cast<QWidget*>(_menu), static_cast<QWidget*>(_userBar),
                       static_cast<QWidget*>(_statusBar), static_cast<QWidget*>(_mobileStatusBar), _contentHost, _panelHost,
                       static_cast<QWidget*>(_updateBanner), static_cast<QWidget*>(_adBanner)}) {
        w->hide();
        w->setParent(this);
    }
    auto* d = _drawer;
    if (_container) {
        _container->hide();
        _container->deleteLater();
    }
    _workArea = nullptr;
    _contentScroll = nullptr;

    _container = new QWidget(this);
    _container->setObjectName(QStringLiteral("homeLayout"));
    layout()->addWidget(_container);
    auto* outer = new QVBoxLayout(_container);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const bool panel = needsPlanPanel();
    if (c == WindowClass::Mobile) {
        auto* appBar = new QWidget(_container);
        appBar->setObjectName(QStringLiteral("appBar"));
        Theme::setRole(appBar, Theme::Role::TitleBar);
        auto* al = new QHBoxLayout(appBar);
        al->setContentsMargins(4, 4, 4, 4);
        auto* menuButton = new IconButton(QStringLiteral("menu"), QStringLiteral("菜单"), Qt::white, 24, appBar);
        menuButton->setObjectName(QStringLiteral("drawerButton"));
        connect(menuButton, &QToolButton::clicked, this, &HomePage::openDrawer);
        auto* title = new QLabel(QStringLiteral("Orvane人工计划验证软件"), appBar);
        Theme::setRole(title, Theme::Role::Strong);
        auto* logout = new IconButton(QStringLiteral("logout"), QStringLiteral("退出"), Qt::white, 24, appBar);
        logout->setObjectName(QStringLiteral("appBarLogout"));
        connect(logout, &QToolButton::clicked, this, [this] { _ctx->auth()->logout(); });
        al->addWidget(menuButton);
        al->addWidget(title, 1);
        al->addWidget(logout);
        outer->addWidget(appBar);

        auto [scroll, page, pl] = pageScroll();
        Theme::setRole(_contentHost, Theme::Role::Surface);
        pl->addWidget(_contentHost, 1);
        if (panel) {
            _panelHost->setFixedHeight(400);
            pl->addWidget(_panelHost);
        }
        pl->addWidget(_mobileStatusBar);
        scroll->setWidget(page);
        outer->addWidget(scroll, 1);
        d->menuSlot()->addWidget(_menu);
        _menu->setMinimumWidth(0);
        _menu->setMaximumWidth(QWIDGETSIZE_MAX);
        for (QWidget* w : {static_cast<QWidget*>(_header), _contentHost, static_cast<QWidget*>(_mobileStatusBar),
                           static_cast<QWidget*>(_menu), static_cast<QWidget*>(_updateBanner), static_cast<QWidget*>(_adBanner)})
            w->show();
        _panelHost->setVisible(panel);
    } else {
        const bool desktop = c == WindowClass::Desktop;
        d->hide();
        auto [scroll, page, pl] = pageScroll();
        pl->addWidget(_userBar);
        _workArea = new QWidget(page);
        _workArea->setObjectName(QStringLiteral("workArea"));
        // The work area takes what the bands leave of the window; its panels scroll inside.
        _workArea->setMinimumHeight(minimumWorkAreaHeight(c));
        auto* wl = new QHBoxLayout(_workArea);
        wl->setContentsMargins(0, 0, 0, 0);
        wl->setSpacing(0);
        _menu->setFixedWidth(desktop ? 180 : 160);
        wl->addWidget(_menu);
        wl->addWidget(rule(true, _workArea));
        _contentScroll = new QScrollArea(_workArea);
        _contentScroll->setObjectName(QStringLiteral("contentScroll"));
        _contentScroll->setWidgetResizable(true);
        _contentScroll->setFrameShape(QFrame::NoFrame);
        _contentScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _contentScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Theme::setRole(_contentHost, Theme::Role::None);
        _contentScroll->setWidget(_contentHost);
        fitContentWidth();
        if (desktop && panel) {
            wl->addWidget(_contentScroll, 3);
            wl->addWidget(rule(true, _workArea));
            _panelHost->setMinimumHeight(0);
            _panelHost->setMaximumHeight(QWIDGETSIZE_MAX);
            wl->addWidget(_panelHost, 4);
        } else {
            wl->addWidget(_contentScroll, 1);
        }
        if (!desktop && panel) {
            // Below the work area the panel shares the window's height with it.
            pl->addWidget(_workArea, 3);
            _panelHost->setMinimumHeight(kTabletPanelMinimum);
            _panelHost->setMaximumHeight(QWIDGETSIZE_MAX);
            pl->addWidget(_panelHost, 2);
        } else {
            pl->addWidget(_workArea, 1);
        }
        pl->addWidget(_statusBar);
        scroll->setWidget(page);
        outer->addWidget(scroll, 1);
        for (QWidget* w : {static_cast<QWidget*>(_header), static_cast<QWidget*>(_userBar), static_cast<QWidget*>(_menu),
                           _contentHost, static_cast<QWidget*>(_statusBar), static_cast<QWidget*>(_updateBanner),
                           static_cast<QWidget*>(_adBanner)})
            w->show();
        _panelHost->setVisible(panel);
    }
    _container->show();
    _drawer->raise();
}
