/*
 * Connects the alert center to the desktop through a tray icon, desktop notifications, and hiding
 * the main window on close instead of quitting. AlertTray registers itself as the context's alert
 * notifier when built and clears that registration when destroyed. Each notify remembers its
 * alert, so a click on the notification reaches openLastShown and then openAlertTarget.
 * openAlertTarget switches the lottery if needed and routes to a page by alert kind. An event
 * filter on the main window turns Close into a hide, but only while not quitting, a tray exists
 * and the stored settings ask for it.
 */
#include "alerts/alert_tray.h"

#include "alerts/alert_dialogs.h"
#include "app/app_context.h"
#include "app/app_icon.h"
#include "app/feature_registry.h"
#include "app/single_instance.h"
#include "home/home_page.h"
#include "lottery/api_service.h"
#include "lottery/lottery_provider.h"
#include "planners/planner_provider.h"
#include "platform/preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// Preferences key: once it is true, the minimized-to-tray notice is not shown again.
const QString kNoticeShown = QStringLiteral("tray_notice_shown");
// How long every tray message stays up, in milliseconds.
constexpr int kMessageMs = 8000;

// Finds the main screen among the window's children; it is null when the window is gone or
// currently holds the login page instead.
HomePage* homeIn(QWidget* window) { return window ? window->findChild<HomePage*>() : nullptr; }

} // namespace

void openAlertTarget(HomePage* home, const Alert& alert) {
    AppContext* ctx = home->context();
    // The lottery switches only when the alert names one, that name differs from the current
    // lottery, and the catalogue knows it; an unknown name keeps the current lottery.
    if (!alert.lottery.isEmpty() && ctx->lottery()->currentLotteryType() != alert.lottery &&
        ctx->api()->metaByName(alert.lottery))
        home->changeLotteryType(alert.lottery);
    switch (alert.kind) {
    case AlertKind::planWon:
    case AlertKind::planLost:
    case AlertKind::planMissStreak:
        // Plan alerts open a page only when their label is a registered play type; otherwise only
        // the lottery switch above takes effect.
        if (FeatureRegistry::isPlayType(alert.playType))
            home->onMenuSelected(QString(), alert.playType);
        break;
    case AlertKind::plannerPublished: {
        Planner planner;
        // The subscribed copy comes first, then the provider's; if neither knows the id, a planner
        // carrying only that id is opened.
        if (const auto p = ctx->alerts()->subscribedPlanner(alert.plannerId))
            planner = *p;
        else if (const auto q = ctx->planners()->plannerById(alert.plannerId))
            planner = *q;
        else
            planner.id = alert.plannerId;
        // The detail runs its own loop: not inside the click that asked for it.
        QPointer<HomePage> guard(home);
        // The zero delay runs after the current event returns; `home` as context drops the call if
        // the page is deleted first, and the guard checks it again.
        QTimer::singleShot(0, home, [guard, planner] {
            if (guard)
                guard->openPlannerDetail(planner);
        });
        break;
    }
    case AlertKind::omission:
    case AlertKind::draw:
        // Omission and draw alerts both land on the same fixed chart page.
        home->onMenuSelected(QString(), QStringLiteral("五星走势图"));
        break;
    case AlertKind::summary:
        // Many plans of one play type: their page; anything else: the record lists them.
        if (FeatureRegistry::isPlayType(alert.playType))
            home->onMenuSelected(QString(), alert.playType);
        else
            openAlertRecord(ctx, home->window());
        break;
    }
}

void openAlertSettings(AppContext* ctx, QWidget* window) {
    // The dialog is parented to the window and deleted on close; open() shows it window-modal and
    // returns at once.
    auto* d = new AlertSettingsDialog(ctx->alerts(), &ctx->api()->catalogue(), AlertTray::available(), window);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
}

void openAlertRecord(AppContext* ctx, QWidget* window) {
    // The home page is looked up at click time through the guard, so a record entry does nothing
    // once the window is gone.
    QPointer<QWidget> guard(window);
    auto* d = new AlertRecordDialog(
        ctx->alerts(),
        [guard](const Alert& a) {
            if (HomePage* home = homeIn(guard))
                openAlertTarget(home, a);
        },
        window);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
}

bool AlertTray::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

// The menu is created without a parent, which is why the destructor deletes it.
AlertTray::AlertTray(AppContext* ctx, QWidget* window, bool hasTray, QObject* parent)
    : QObject(parent), _ctx(ctx), _window(window), _icon(new QSystemTrayIcon(appIcon(), this)), _menu(new QMenu),
      _hasTray(hasTray) {
    _icon->setToolTip(QStringLiteral("Orvane人工计划验证软件"));
    _menu->setObjectName(QStringLiteral("trayMenu"));
    _menu->addAction(QStringLiteral("显示主窗口"), this, &AlertTray::showWindow);
    _menu->addAction(QStringLiteral("提醒设置"), this, [this] {
        showWindow();
        openAlertSettings(_ctx, _window);
    });
    _menu->addAction(QStringLiteral("提醒记录"), this, [this] {
        showWindow();
        openAlertRecord(_ctx, _window);
    });
    _menu->addSeparator();
    _menu->addAction(QStringLiteral("退出"), this, [this] {
        // Quitting closes the windows first; this close must not go to the tray.
        _quitting = true;
        QCoreApplication::quit();
    });
    _icon->setContextMenu(_menu);
    connect(_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // A single or double click shows the window; the context click is left to the menu.
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    connect(_icon, &QSystemTrayIcon::messageClicked, this, &AlertTray::openLastShown);
    // This filter is what catches the window's Close event.
    _window->installEventFilter(this);
    // The context keeps this notifier, so an alert center created later still reports here.
    _ctx->setAlertNotifier(this);
    if (_hasTray)
        _icon->show();
}

AlertTray::~AlertTray() {
    // Cleared first so the alert center never calls a destroyed notifier.
    _ctx->setAlertNotifier(nullptr);
    delete _menu;
}

void AlertTray::notify(const Alert& alert) {
    // Stored before showing, so a click on this message opens this alert.
    _last = alert;
    // On Linux Qt hands this to the desktop's notification service when there is one.
    _icon->showMessage(alert.title, alert.body, appIcon(), kMessageMs);
}

void AlertTray::showWindow() { bringToFront(_window); }

void AlertTray::openLastShown() {
    if (!_last)
        return;
    // A copy, so changes to `_last` during the calls below cannot alter what is opened.
    const Alert alert = *_last;
    showWindow();
    if (HomePage* home = homeIn(_window))
        openAlertTarget(home, alert);
}

bool AlertTray::eventFilter(QObject* watched, QEvent* event) {
    // Read from the store: the login page has no alert center yet.
    if (watched == _window && event->type() == QEvent::Close && !_quitting && _hasTray &&
        AlertSettings::load(_ctx->preferences()).closeToTray) {
        // Ignoring the event keeps the window alive; returning true stops further handling.
        event->ignore();
        closeToTray();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void AlertTray::closeToTray() {
    _window->hide();
    Preferences& prefs = _ctx->preferences();
    // The notice appears on the first close to tray for this preferences store; later closes only
    // hide.
    if (prefs.getBool(kNoticeShown).value_or(false))
        return;
    prefs.setBool(kNoticeShown, true);
    _last.reset(); // a click on this notice opens nothing
    _icon->showMessage(QStringLiteral("已最小化到托盘"),
                       QStringLiteral("程序仍在运行，提醒会继续送达。点击托盘图标可打开主窗口，在“提醒设置”中可改为关闭即退出。"),
                       appIcon(), kMessageMs);
}
