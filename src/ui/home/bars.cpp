/*
 * Builds the home page's account buttons and its two bars. makeUserActions creates the six
 * buttons; showUserActions decides which of them show, from the logged-in user, the settings and
 * the feature registry. UserBar puts the user name, nickname and buttons in one row, and fit
 * switches the buttons to icons alone and elides the names when the row is short, rerun on each
 * resize and each auth change. StatusBar shows the issue, the user, three links and the two
 * counts, in a wrapping row on desktop or two fixed rows on mobile, refreshed on auth and lottery
 * changes and on setCounts.
 */
#include "home/bars.h"

#include "accounts/auth_provider.h"
#include "accounts/change_password_dialog.h"
#include "app/app_context.h"
#include "components/flow_layout.h"
#include "components/link_label.h"
#include "app/feature_registry.h"
#include "lottery/lottery_provider.h"
#include "platform/open_link.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icon is drawn in the theme's primary text colour at 18 px, next to the text unless fit
// switches the style.
QToolButton* barButton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setIcon(Icon::make(icon, Theme::textPrimary, 18));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text stays the tooltip: on narrow windows the button shows its icon alone.
    b->setToolTip(text);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    Theme::setRole(b, Theme::Role::BarButton);
    return b;
}

// Clicking opens the url through openLink; the tooltip shows the url itself rather than the label
// text.
LinkLabel* link(const QString& icon, const QString& text, const QString& url, QWidget* parent) {
    auto* l = new LinkLabel(text, parent);
    Theme::setRole(l, Theme::Role::OnDark);
    l->setToolTip(url);
    QObject::connect(l, &LinkLabel::clicked, l, [url] { openLink(url); });
    Q_UNUSED(icon);
    return l;
}

QLabel* small(QWidget* parent) {
    auto* l = new QLabel(parent);
    Theme::setRole(l, Theme::Role::OnDark);
    return l;
}

// A plain label holding a fixed-colour 14 px icon, used beside the desktop links.
QLabel* iconLabel(const QString& icon, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(Icon::pixmap(icon, QColor(0xE0, 0xE0, 0xE0), 14));
    return l;
}

} // namespace

// Returns the six buttons in a fixed order, all parented to `parent` and visible; hiding them is
// left to showUserActions, which finds them by the object names set here.
QList<QToolButton*> makeUserActions(AppContext* ctx, std::function<void()> openAiSettings, DialogByName openDialog,
                                    QWidget* parent) {
    // The click handler captures openDialog and featureId by value, so it still works after this
    // function returns; the featureId property is what showUserActions looks up in the registry.
    auto dialogButton = [&](const QString& icon, const QString& text, const QString& name, const QString& featureId) {
        auto* b = barButton(icon, text, parent);
        b->setObjectName(name);
        b->setProperty("featureId", featureId);
        // With no openDialog given, the click does nothing.
        QObject::connect(b, &QToolButton::clicked, parent, [openDialog, featureId] {
            if (openDialog)
                openDialog(featureId);
        });
        return b;
    };
    auto* admin = dialogButton(QStringLiteral("campaign"), QStringLiteral("广告管理"), QStringLiteral("adminAds"),
                               QStringLiteral("ads.admin"));
    auto* alertSettings = dialogButton(QStringLiteral("notifications"), QStringLiteral("提醒设置"),
                                       QStringLiteral("alertSettings"), QStringLiteral("alerts.settings"));
    auto* alertRecord = dialogButton(QStringLiteral("history"), QStringLiteral("提醒记录"), QStringLiteral("alertRecord"),
                                     QStringLiteral("alerts.record"));
    auto* settings = barButton(QStringLiteral("settings"), QStringLiteral("系统设置"), parent);
    settings->setObjectName(QStringLiteral("systemSettings"));
    QObject::connect(settings, &QToolButton::clicked, parent, [openAiSettings] {
        if (openAiSettings)
            openAiSettings();
    });
    auto* password = barButton(QStringLiteral("lock"), QStringLiteral("修改密码"), parent);
    password->setObjectName(QStringLiteral("changePassword"));
    // The password dialog lives on the stack and runs modally through exec(), so it is destroyed
    // when closed.
    QObject::connect(password, &QToolButton::clicked, parent, [ctx, parent] {
        ChangePasswordDialog dialog(ctx->auth(), parent->window());
        dialog.exec();
    });
    auto* logout = barButton(QStringLiteral("logout"), QStringLiteral("退出登录"), parent);
    logout->setObjectName(QStringLiteral("logout"));
    QObject::connect(logout, &QToolButton::clicked, parent, [ctx] { ctx->auth()->logout(); });
    return {admin, alertSettings, alertRecord, settings, password, logout};
}

// Buttons are matched by object name: 广告管理 shows only for a logged-in admin, 系统设置 only when AI is
// enabled, and both alert buttons only when their feature id is registered. 修改密码 and 退出登录 match no
// branch, so their visibility is never changed here.
void showUserActions(AppContext* ctx, const QList<QToolButton*>& buttons) {
    const auto& user = ctx->auth()->user();
    for (QToolButton* b : buttons) {
        if (b->objectName() == u"adminAds")
            b->setVisible(user && user->isAdmin);
        else if (b->objectName() == u"systemSettings")
            b->setVisible(ctx->settings().aiEnabled);
        else if (b->objectName().startsWith(u"alert"))
            // A build without alerts shows no dead buttons.
            b->setVisible(FeatureRegistry::byId(b->property("featureId").toString()) != nullptr);
    }
}

// The leading stretch pushes the labels and buttons to the right end of the bar.
UserBar::UserBar(AppContext* ctx, std::function<void()> openAiSettings, DialogByName openDialog, QWidget* parent)
    : QWidget(parent), _ctx(ctx) {
    setObjectName(QStringLiteral("userBar"));
    Theme::setRole(this, Theme::Role::Surface);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(12, 6, 12, 6);
    lay->setSpacing(10);
    lay->addStretch(1);
    _userLabel = new QLabel(this);
    _userLabel->setObjectName(QStringLiteral("userName"));
    _nickLabel = new QLabel(this);
    _nickLabel->setObjectName(QStringLiteral("userNickname"));
    // Their texts are cut to the room left by the buttons, so they never hold the bar wide.
    for (QLabel* l : {_userLabel, _nickLabel})
        l->setMinimumWidth(1);
    lay->addWidget(_userLabel);
    lay->addWidget(_nickLabel);

    // The buttons are created as children of this bar and kept in _buttons, which fit measures.
    _buttons = makeUserActions(ctx, std::move(openAiSettings), std::move(openDialog), this);
    for (QToolButton* b : std::as_const(_buttons))
        lay->addWidget(b);
    connect(_ctx->auth(), &AuthProvider::changed, this, &UserBar::refresh);
    refresh();
}

// Full texts are kept in _userText and _nickText; the labels only ever get the elided forms that
// fit computes. With no user, each text is its prefix alone.
void UserBar::refresh() {
    const auto& user = _ctx->auth()->user();
    _userText = QStringLiteral("用户: ") + (user ? user->username : QString());
    _nickText = QStringLiteral("昵称: ") + (user ? user->nickname : QString());
    showUserActions(_ctx, _buttons);
    fit();
}

void UserBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fit();
}

// buttonsWidth measures each visible button's size hint in the given style by switching it briefly
// and back, so the width with or without texts is known whichever style is shown.
void UserBar::fit() {
    auto buttonsWidth = [this](Qt::ToolButtonStyle style) {
        int w = 0;
        for (QToolButton* b : std::as_const(_buttons)) {
            if (b->isHidden())
                continue;
            const Qt::ToolButtonStyle was = b->toolButtonStyle();
            b->setToolButtonStyle(style);
            w += b->sizeHint().width();
            b->setToolButtonStyle(was);
        }
        return w;
    };
    int shown = 0;
    for (QToolButton* b : std::as_const(_buttons))
        shown += !b->isHidden();
    // The row holds shown + 3 items (stretch, two labels, buttons), so shown + 2 gaps; with
    // margins 12 and 12, spacing 10 and six buttons shown, fixed is 24 + 80 = 104.
    const QMargins m = layout()->contentsMargins();
    // Items: the leading stretch, two labels and the buttons.
    const int fixed = m.left() + m.right() + layout()->spacing() * (shown + 2);
    const QFontMetrics fm(_userLabel->font());
    const int userFull = fm.horizontalAdvance(_userText), nickFull = fm.horizontalAdvance(_nickText);
    // Compact is chosen only when the full names and the buttons with texts cannot fit together;
    // the names are not shortened first.
    _compact = width() < fixed + userFull + nickFull + buttonsWidth(Qt::ToolButtonTextBesideIcon);
    for (QToolButton* b : std::as_const(_buttons))
        b->setToolButtonStyle(_compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // What is left goes to the names, the user name first.
    const int room = qMax(0, width() - fixed - buttonsWidth(_compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon));
    // If both names fit, the user name gets its full width; otherwise it gets at least half the
    // room, or more when the nickname needs less. Room 200, user 150, nick 120: max(100, 80) = 100
    // each. Room 200, user 60, nick 180: the user gets 60 and the nickname 140.
    const int userW = room >= userFull + nickFull ? userFull : qMin(userFull, qMax(room / 2, room - nickFull));
    const int nickW = qMax(0, room - userW);
    // Eliding at the exact width can still cut the last glyph: a text that fits is set whole.
    _userLabel->setText(userW >= userFull ? _userText : fm.elidedText(_userText, Qt::ElideRight, userW));
    _nickLabel->setText(nickW >= nickFull ? _nickText : fm.elidedText(_nickText, Qt::ElideRight, nickW));
    _userLabel->setToolTip(_userText);
    _nickLabel->setToolTip(_nickText);
}

// Walks every QToolButton child, not only _buttons, and skips hidden ones; in compact mode the
// texts are still returned, since only the style changes.
QStringList UserBar::buttonTexts() const {
    QStringList out;
    for (auto* b : findChildren<QToolButton*>())
        if (!b->isHidden())
            out << b->text();
    return out;
}

// Counts start at -1, so "--" shows until setCounts gives a positive number.
QString StatusBar::countText(int n) { return n < 1 ? QStringLiteral("--") : QString::number(n); }

// On desktop, the issue, user and links sit in a FlowLayout inside `left` so they wrap onto
// further lines, while the counts are top-aligned beside it and stay on the first line. On mobile
// the bar has two rows: chat, mail button and online count, then site link, issue text and total
// count.
StatusBar::StatusBar(AppContext* ctx, bool mobile, QWidget* parent) : QWidget(parent), _ctx(ctx), _mobile(mobile) {
    setObjectName(mobile ? QStringLiteral("mobileStatusBar") : QStringLiteral("statusBar"));
    Theme::setRole(this, Theme::Role::DarkBar);
    const AppSettings& s = ctx->settings();
    const QString chatText = QStringLiteral("TG: ") + s.chatHandle;
    const QString mailUrl = QStringLiteral("mailto:") + s.supportMail;
    if (!mobile) {
        // Issue, user and links wrap onto further lines on narrow windows; the counts stay at the right.
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(12, 6, 12, 6);
        lay->setSpacing(12);
        auto* left = new QWidget(this);
        auto* flow = new FlowLayout(left, 12, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        _issue = small(left);
        _issue->setObjectName(QStringLiteral("statusIssue"));
        _user = small(left);
        flow->addWidget(_issue);
        flow->addWidget(_user);
        // Each icon and its link share one box, so a wrap never puts an icon on one line and its
        // link on the next; the link is moved into that box.
        auto pair = [left, flow](const QString& icon, LinkLabel* l) {
            auto* box = new QWidget(left);
            auto* bl = new QHBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            bl->setSpacing(4);
            bl->addWidget(iconLabel(icon, box));
            l->setParent(box);
            bl->addWidget(l);
            flow->addWidget(box);
        };
        pair(QStringLiteral("send"), link(QStringLiteral("send"), chatText, s.chatUrl.toString(), left));
        pair(QStringLiteral("mail"), link(QStringLiteral("mail"), QStringLiteral("Email: ") + s.supportMail, mailUrl, left));
        pair(QStringLiteral("public"),
             link(QStringLiteral("public"), QStringLiteral("官网: ") + s.siteUrl.host(), s.siteUrl.toString(), left));
        lay->addWidget(left, 1);
        _total = small(this);
        _total->setObjectName(QStringLiteral("statusTotal"));
        _online = small(this);
        _online->setObjectName(QStringLiteral("statusOnline"));
        lay->addWidget(_total, 0, Qt::AlignTop);
        lay->addWidget(_online, 0, Qt::AlignTop);
    } else {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(10, 6, 10, 6);
        col->setSpacing(4);
        auto* first = new QHBoxLayout;
        first->addWidget(link(QStringLiteral("send"), chatText, s.chatUrl.toString(), this));
        auto* mail = new QToolButton(this);
        mail->setObjectName(QStringLiteral("mailButton"));
        mail->setIcon(Icon::make(QStringLiteral("mail"), QColor(0xE0, 0xE0, 0xE0), 16));
        mail->setToolTip(s.supportMail);
        mail->setAccessibleName(s.supportMail);
        mail->setAutoRaise(true);
        connect(mail, &QToolButton::clicked, this, [mailUrl] { openLink(mailUrl); });
        first->addWidget(mail);
        first->addStretch(1);
        _online = small(this);
        _online->setObjectName(QStringLiteral("statusOnline"));
        first->addWidget(_online);
        auto* second = new QHBoxLayout;
        second->addWidget(link(QStringLiteral("public"), QStringLiteral("官网"), s.siteUrl.toString(), this));
        _issue = small(this);
        _issue->setObjectName(QStringLiteral("statusIssue"));
        _issue->setMinimumWidth(40);
        // The Ignored horizontal policy keeps a long issue text from widening the bar; refresh
        // elides the text instead.
        _issue->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        second->addWidget(_issue, 1);
        _total = small(this);
        _total->setObjectName(QStringLiteral("statusTotal"));
        second->addWidget(_total);
        col->addLayout(first);
        col->addLayout(second);
    }
    // Both the user name and the issue come from these providers, so either change rewrites the
    // labels.
    connect(ctx->auth(), &AuthProvider::changed, this, &StatusBar::refresh);
    connect(ctx->lottery(), &LotteryProvider::changed, this, &StatusBar::refresh);
    refresh();
}

void StatusBar::setCounts(int total, int online) {
    _totalCount = total;
    _onlineCount = online;
    refresh();
}

void StatusBar::refresh() {
    const auto& user = _ctx->auth()->user();
    const QString issue = _ctx->lottery()->currentIssue();
    if (!_mobile) {
        _issue->setText(QStringLiteral("最新开奖: ") + issue + QStringLiteral(" 期"));
        _user->setText(QStringLiteral("用户: ") + (user ? user->username : QString()));
        _total->setText(QStringLiteral("总注册: ") + countText(_totalCount) + QStringLiteral(" 人"));
        _online->setText(QStringLiteral("当前在线: ") + countText(_onlineCount) + QStringLiteral(" 人"));
    } else {
        const QString text = issue + QStringLiteral(" 期 · 用户 ") + (user ? user->username : QStringLiteral("--"));
        // Elided to the label's width at the time of the call, never below 40 px; the whole text
        // stays in the tooltip.
        _issue->setText(QFontMetrics(_issue->font()).elidedText(text, Qt::ElideRight, qMax(40, _issue->width())));
        _issue->setToolTip(text);
        _online->setText(QStringLiteral("在线: ") + countText(_onlineCount));
        _total->setText(QStringLiteral("总: ") + countText(_totalCount));
    }
}
