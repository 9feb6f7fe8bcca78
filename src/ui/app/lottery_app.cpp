/*
 * Root window holding one home view in a stacked layout, switched between the login page and the
 * main screen as auth changes. followSession builds a new view only when the current one is of the
 * wrong type. setHome shows the new view before removing the old.
 */
#include "app/lottery_app.h"

#include "accounts/auth_provider.h"
#include "accounts/login_page.h"
#include "app/app_context.h"
#include "app/app_icon.h"
#include "home/home_page.h"

#include <QStackedLayout>

LotteryApp::LotteryApp(AppContext* context, QWidget* parent)
    : QWidget(parent), _context(context), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Orvane人工计划验证软件"));
    setWindowIcon(appIcon());
    setMinimumSize(360, 480);
    resize(1280, 800);
    _stack->setContentsMargins(0, 0, 0, 0);
    // Nothing is shown until auth changes or a caller runs followSession.
    connect(_context->auth(), &AuthProvider::changed, this, &LotteryApp::followSession);
}

void LotteryApp::followSession() {
    const bool loggedIn = _context->auth()->isLoggedIn();
    // The type check keeps repeated auth changes in the same state from rebuilding the view.
    if (loggedIn && !qobject_cast<HomePage*>(_home))
        setHome(new HomePage(_context, this));
    else if (!loggedIn && !qobject_cast<LoginPage*>(_home))
        setHome(new LoginPage(_context->auth(), &_context->preferences(), &_context->secrets(),
                              _context->settings().version, this));
}

void LotteryApp::setHome(QWidget* home) {
    if (home == _home)
        return;
    QWidget* old = _home;
    _home = home;
    if (_home) {
        _stack->addWidget(_home);
        _stack->setCurrentWidget(_home);
    }
    // deleteLater rather than delete, so the old view is not destroyed while its own event or
    // signal is still being handled.
    if (old) {
        _stack->removeWidget(old);
        old->deleteLater();
    }
}
