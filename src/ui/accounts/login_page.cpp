/*
 * Shows the login and register page: a centered card over a painted gradient with username and
 * password fields, remember checkboxes shown only in login mode, a submit button and a mode-toggle
 * link. While AuthProvider is loading, the submit button is disabled and shows a spinner instead
 * of its text. On construction the page restores the saved checkboxes and username from
 * Preferences. When both boxes were saved on, it also reads the password from SecretStore
 * asynchronously. handleSubmit checks the trimmed input and calls registerUser or login. Only a
 * successful login saves the remember choices, and errors go to the window, which outlives the
 * page.
 */
#include "accounts/login_page.h"

#include "accounts/auth_provider.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "app/build_platform.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "theme/icon.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Keys shared by loadRemembered and saveRemembered: the flags and the username live in
// preferences, the password only in the secret store.
const QString kRememberAccount = QStringLiteral("remember_account");
const QString kRememberPassword = QStringLiteral("remember_password");
const QString kRememberedUsername = QStringLiteral("remembered_username");
const QString kRememberedPassword = QStringLiteral("remembered_password");

// The label serves as placeholder and accessible name; the icon sits before the text.
QLineEdit* field(const QString& label, const QString& icon, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(label);
    e->setAccessibleName(label);
    e->addAction(Icon::make(icon, Theme::muted), QLineEdit::LeadingPosition);
    e->setMinimumHeight(42);
    return e;
}
} // namespace

LoginPage::LoginPage(AuthProvider* auth, Preferences* prefs, SecretStore* secrets, QString version, QWidget* parent)
    : QWidget(parent), _auth(auth), _prefs(prefs), _secrets(secrets) {
    setObjectName(QStringLiteral("loginPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    Theme::setRole(scroll, Theme::Role::Transparent);
    // Created without a parent; setWidget below hands it to the scroll area, which owns it from
    // then on.
    auto* holder = new QWidget;
    auto* center = new QVBoxLayout(holder);
    center->setContentsMargins(16, 24, 16, 24);
    center->addStretch(1);

    auto* card = new QFrame(holder);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setMaximumWidth(400);
    // Grows across the width up to 400 but keeps its own height; the 100-to-1 stretches around it
    // give it nearly all the row.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::setRole(card, Theme::Role::RaisedCard);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 80));
    card->setGraphicsEffect(shadow);
    auto* lay = new QVBoxLayout(card);
    lay->setContentsMargins(28, 28, 28, 20);
    lay->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Orvane人工计划验证软件"), card);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    Theme::setRole(title, Theme::Role::Brand);
    _subtitle = new QLabel(card);
    _subtitle->setAlignment(Qt::AlignCenter);
    Theme::setRole(_subtitle, Theme::Role::Muted);
    lay->addWidget(title);
    lay->addWidget(_subtitle);
    lay->addSpacing(6);

    _username = field(QStringLiteral("用户名"), QStringLiteral("person"), card);
    _username->setObjectName(QStringLiteral("username"));
    _password = field(QStringLiteral("密码"), QStringLiteral("lock"), card);
    _password->setObjectName(QStringLiteral("password"));
    _password->setEchoMode(QLineEdit::Password);
    connect(_password, &QLineEdit::returnPressed, this, &LoginPage::handleSubmit);
    lay->addWidget(_username);
    lay->addWidget(_password);

    _rememberRow = new QWidget(card);
    auto* row = new QHBoxLayout(_rememberRow);
    row->setContentsMargins(0, 0, 0, 0);
    _rememberAccount = new QCheckBox(QStringLiteral("记住账号"), _rememberRow);
    _rememberAccount->setObjectName(QStringLiteral("rememberAccount"));
    _rememberPassword = new QCheckBox(QStringLiteral("记住密码"), _rememberRow);
    _rememberPassword->setObjectName(QStringLiteral("rememberPassword"));
    row->addWidget(_rememberAccount);
    row->addWidget(_rememberPassword);
    row->addStretch(1);
    // A password can only be remembered together with the account, so unchecking the account also
    // unchecks the password.
    connect(_rememberAccount, &QCheckBox::toggled, this, [this](bool on) {
        _rememberPassword->setEnabled(on);
        if (!on)
            _rememberPassword->setChecked(false);
    });
    lay->addWidget(_rememberRow);

    _submit = new QPushButton(card);
    _submit->setObjectName(QStringLiteral("submit"));
    Theme::setRole(_submit, Theme::Role::PrimaryButton);
    _submit->setMinimumHeight(44);
    _submit->setCursor(Qt::PointingHandCursor);
    auto* submitLay = new QHBoxLayout(_submit);
    _spinner = new Spinner(20, Qt::white, _submit);
    submitLay->addStretch(1);
    submitLay->addWidget(_spinner);
    submitLay->addStretch(1);
    _spinner->hide();
    connect(_submit, &QPushButton::clicked, this, &LoginPage::handleSubmit);
    lay->addWidget(_submit);

    _toggle = new QPushButton(card);
    _toggle->setObjectName(QStringLiteral("modeToggle"));
    _toggle->setCursor(Qt::PointingHandCursor);
    Theme::setRole(_toggle, Theme::Role::LinkButton);
    // The toggle only flips the mode; the typed fields are kept.
    connect(_toggle, &QPushButton::clicked, this, [this] { setRegisterMode(!_isRegisterMode); });
    lay->addWidget(_toggle, 0, Qt::AlignHCenter);

    auto* cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    cardRow->addWidget(card, 100);
    cardRow->addStretch(1);
    center->addLayout(cardRow);
    center->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);

    auto* versionRow = new QHBoxLayout;
    versionRow->setContentsMargins(0, 0, 12, 8);
    auto* versionLabel = new QLabel(QString::fromLatin1(BuildPlatform::kName) + QStringLiteral("  v") + version, this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    Theme::setRole(versionLabel, Theme::Role::OnDark);
    versionRow->addStretch(1);
    versionRow->addWidget(versionLabel);
    outer->addLayout(versionRow);

    connect(_auth, &AuthProvider::changed, this, &LoginPage::refreshBusy);
    // Sets the subtitle, toggle text and remember row before the first paint; loadRemembered runs
    // last so restored values land in finished widgets.
    setRegisterMode(false);
    refreshBusy();
    loadRemembered();
}

// Fills the whole page with a top-to-bottom gradient; the scroll area is given the transparent
// role.
void LoginPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Theme::accent);
    g.setColorAt(1, Theme::accentDark);
    p.fillRect(rect(), g);
}

void LoginPage::setRegisterMode(bool on) {
    _isRegisterMode = on;
    _subtitle->setText(on ? QStringLiteral("注册新账号") : QStringLiteral("登录"));
    _rememberRow->setVisible(!on);
    _toggle->setText(on ? QStringLiteral("已有账号？去登录") : QStringLiteral("没有账号？去注册"));
    refreshBusy();
}

void LoginPage::refreshBusy() {
    const bool busy = _auth->isLoading();
    _submit->setEnabled(!busy);
    _submit->setText(busy ? QString() : (_isRegisterMode ? QStringLiteral("注册") : QStringLiteral("登录")));
    _spinner->setVisible(busy);
}

void LoginPage::loadRemembered() {
    // Defaults when nothing was ever stored: remember the account, not the password.
    const bool account = _prefs->getBool(kRememberAccount).value_or(true);
    const bool password = _prefs->getBool(kRememberPassword).value_or(false);
    _rememberAccount->setChecked(account);
    _rememberPassword->setEnabled(account);
    _rememberPassword->setChecked(account && password);
    if (account)
        _username->setText(_prefs->getString(kRememberedUsername).value_or(QString()));
    if (account && password) {
        // The read is asynchronous; the stored password only fills an empty field, so anything
        // typed in the meantime wins, and a missing value gives an empty string.
        _secrets->read(kRememberedPassword, this, [this](const SecretRead& r) {
            if (_password->text().isEmpty())
                _password->setText(r.value.value_or(QString()));
        });
    }
}

// Writes both flags and either stores or removes the username, then syncs; the password goes only
// to the secret store, or is removed there when its box is off.
void LoginPage::saveRemembered(const QString& username, const QString& password) {
    const bool account = _rememberAccount->isChecked();
    const bool pass = _rememberPassword->isChecked();
    _prefs->setBool(kRememberAccount, account);
    _prefs->setBool(kRememberPassword, pass);
    if (account)
        _prefs->setString(kRememberedUsername, username);
    else
        _prefs->remove(kRememberedUsername);
    _prefs->sync();
    if (pass) {
        QPointer<AuthProvider> auth(_auth);
        // A failed write surfaces as a notice on the auth provider, guarded in case the provider
        // is gone.
        _secrets->write(kRememberedPassword, password, _auth, [auth](const QString& error) {
            if (!error.isEmpty() && auth)
                auth->addNotice(QStringLiteral("系统凭据存储不可用，无法记住密码"));
        });
    }
    else
        _secrets->remove(kRememberedPassword, nullptr, {});
}

void LoginPage::handleSubmit() {
    // Ignores Enter or clicks while a request is already running.
    if (_auth->isLoading())
        return;
    const QString username = _username->text().trimmed();
    // Leading and trailing spaces are dropped from the password as well as the username.
    const QString password = _password->text().trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        Snackbar::show(this, QStringLiteral("请输入用户名和密码"), 4000);
        return;
    }
    QPointer<LoginPage> self(this);
    AuthProvider* auth = _auth;
    // The page may be gone when the call returns (a login replaces it): show what is left on
    // the window that is still there.
    QPointer<QWidget> window(this->window());
    auto showError = [auth, window] {
        if (auth->error() && window)
            Snackbar::show(window, *auth->error(), 4000);
    };
    // After a successful registration the page switches to login mode, keeping the typed name and
    // password for the login.
    if (_isRegisterMode) {
        _auth->registerUser(username, password, [self, showError](bool ok) {
            if (!self)
                return;
            if (ok) {
                Snackbar::show(self, QStringLiteral("注册成功，请登录"), 4000);
                self->setRegisterMode(false);
                return;
            }
            showError();
        });
        return;
    }
    // Counts as success only when the call succeeded and the provider holds no error; the remember
    // choices are saved only if the page still exists.
    _auth->login(username, password, [self, auth, username, password, showError](bool ok) {
        if (ok && !auth->error()) {
            if (self)
                self->saveRemembered(username, password);
            return;
        }
        if (self)
            showError();
    });
}
