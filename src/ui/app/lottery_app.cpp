#include "app/lottery_app.h"

#include "app/app_context.h"

#include <QStackedLayout>

LotteryApp::LotteryApp(AppContext* context, QWidget* parent)
    : QWidget(parent), _context(context), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Orvane人工计划验证软件"));
    setMinimumSize(360, 480);
    resize(1280, 800);
    _stack->setContentsMargins(0, 0, 0, 0);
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
    if (old) {
        _stack->removeWidget(old);
        old->deleteLater();
    }
}
