/*
 * A full-window scrim with a side panel showing the user's nickname and ID, a stretching menu
 * slot, and an actions area that setActions fills with moved-in buttons. It starts hidden; place
 * sizes it to the parent, and a press on the scrim outside the panel hides it. The header follows
 * auth changes.
 */
#include "home/home_drawer.h"

#include "accounts/auth_provider.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

HomeDrawer::HomeDrawer(AuthProvider* auth, QWidget* parent) : QWidget(parent), _auth(auth) {
    setObjectName(QStringLiteral("drawer"));
    Theme::setRole(this, Theme::Role::Scrim);
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("drawerPanel"));
    Theme::setRole(_panel, Theme::Role::Surface);
    auto* lay = new QVBoxLayout(_panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* header = new QWidget(_panel);
    header->setObjectName(QStringLiteral("drawerHeader"));
    Theme::setRole(header, Theme::Role::TitleBar);
    auto* hl = new QVBoxLayout(header);
    hl->setContentsMargins(16, 28, 16, 16);
    _name = new QLabel(header);
    _name->setObjectName(QStringLiteral("drawerName"));
    Theme::setRole(_name, Theme::Role::DialogTitle);
    _id = new QLabel(header);
    _id->setObjectName(QStringLiteral("drawerId"));
    hl->addWidget(_name);
    hl->addWidget(_id);
    lay->addWidget(header);
    _menuSlot = new QVBoxLayout;
    lay->addLayout(_menuSlot, 1);
    auto* actions = new QWidget(_panel);
    actions->setObjectName(QStringLiteral("drawerActions"));
    _actionsSlot = new QVBoxLayout(actions);
    _actionsSlot->setContentsMargins(8, 8, 8, 8);
    _actionsSlot->setSpacing(4);
    lay->addWidget(actions);
    connect(_auth, &AuthProvider::changed, this, &HomeDrawer::refresh);
    refresh();
    hide();
}

// Each button is moved into the actions area and stretched to its width. Hiding on pressed, before
// the button's own click handler runs, keeps the drawer from staying over a modal dialog that the
// click opens.
void HomeDrawer::setActions(const QList<QToolButton*>& actions) {
    for (QToolButton* b : actions) {
        b->setParent(_actionsSlot->parentWidget());
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Pressed comes before the action's own click handler, which may open a modal dialog.
        connect(b, &QToolButton::pressed, this, &QWidget::hide);
        _actionsSlot->addWidget(b);
    }
}

void HomeDrawer::refresh() {
    const auto& user = _auth->user();
    // With no user the name shows 未登录 and the ID line is only its prefix.
    _name->setText(user ? user->nickname : QStringLiteral("未登录"));
    _id->setText(QStringLiteral("ID: ") + (user ? user->username : QString()));
}

// Covers the whole parent; the panel takes 4/5 of the width, capped at 300 px: 320 wide gives 256,
// 500 wide gives 300.
void HomeDrawer::place() {
    setGeometry(parentWidget()->rect());
    _panel->setGeometry(0, 0, qMin(300, width() * 4 / 5), height());
}

// Only presses on the scrim outside the panel close the drawer; presses inside the panel are
// ignored here.
void HomeDrawer::mousePressEvent(QMouseEvent* e) {
    if (!_panel->geometry().contains(e->position().toPoint()))
        hide();
}
