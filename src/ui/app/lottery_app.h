#pragma once
#include <QWidget>

class AppContext;
class QStackedLayout;

// The root window: title, page background, and the home view the session decides.
class LotteryApp : public QWidget {
    Q_OBJECT
public:
    explicit LotteryApp(AppContext* context, QWidget* parent = nullptr);
    AppContext* context() const { return _context; }
    QWidget* home() const { return _home; }
    // Replaces the home view (login page or main screen).
    void setHome(QWidget* home);
    // Shows the main screen while logged in and the login page otherwise.
    void followSession();

private:
    AppContext* _context;
    QStackedLayout* _stack;
    QWidget* _home = nullptr;
};
