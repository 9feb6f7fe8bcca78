#pragma once
#include "alerts/alert_center.h"

#include <QObject>
#include <optional>

class AppContext;
class HomePage;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// Opens the page an alert concerns on the main screen: the plan page of its play type, the
// planner's detail, or the chart of its lottery.
void openAlertTarget(HomePage* home, const Alert& alert);
// The two alert dialogs over `window`, not blocking; a record entry opens its page on `window`.
void openAlertSettings(AppContext* ctx, QWidget* window);
void openAlertRecord(AppContext* ctx, QWidget* window);

// The tray icon with its menu (显示主窗口, 提醒设置, 提醒记录, 退出), the desktop notifications of
// the alert center, and closing the window to the tray.
class AlertTray : public QObject, public AlertNotifier {
    Q_OBJECT
public:
    // `hasTray`: whether the icon can be shown and the window closed to it (tests say so).
    AlertTray(AppContext* ctx, QWidget* window, bool hasTray = available(), QObject* parent = nullptr);
    ~AlertTray() override;

    // Whether the desktop shows tray icons; without one, closing the window quits as before.
    static bool available();
    QSystemTrayIcon* icon() const { return _icon; }
    QMenu* menu() const { return _menu; }
    // The notification last shown: the one a click on a notification means.
    const std::optional<Alert>& lastShown() const { return _last; }

    void notify(const Alert& alert) override;
    void showWindow();
    // A click on the last notification.
    void openLastShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeToTray();

    AppContext* _ctx;
    QWidget* _window;
    QSystemTrayIcon* _icon;
    QMenu* _menu;
    std::optional<Alert> _last;
    bool _hasTray;
    bool _quitting = false;
};
