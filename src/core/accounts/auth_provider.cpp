/*
 * Holds the session state the screens read and drives AuthService for each account action,
 * emitting changed() after every state step. Each action sets the loading flag and clears the
 * error. The service callback then writes the token, the user or the error, and calls the optional
 * done. tryRestoreSession races the stored token against a kRestoreLimitMs timer, and a shared
 * flag lets only the first of the two call done. A successful restore or login connects the
 * socket, and logout disconnects it before the stored session is cleared. Notices are queued
 * without duplicates and handed out once through takeNotices.
 */
#include "accounts/auth_provider.h"

#include "net/socket_service.h"

#include <QDebug>
#include <QTimer>
#include <memory>
#include <utility>

AuthProvider::AuthProvider(AuthService* service, SocketService* socket, QObject* parent)
    : QObject(parent), _service(service), _socket(socket) {}

// Returns the queued notices and leaves the list empty, so a second call gets nothing until
// addNotice runs again.
QStringList AuthProvider::takeNotices() { return std::exchange(_notices, {}); }

void AuthProvider::addNotice(const QString& text) {
    // A text already queued is dropped and no signal fires, so repeated failures show a single
    // notice.
    if (_notices.contains(text))
        return;
    _notices << text;
    Q_EMIT noticeAdded();
}

void AuthProvider::credentialStoreSilent() {
    // exchange returns the old flag, so only the first call gets past and queues the notice. The
    // flag stays set and later also suppresses login's own store notice.
    if (std::exchange(_storeSilent, true))
        return;
    addNotice(QStringLiteral("系统凭据存储没有响应：本次登录和 AI 设置的修改在关闭程序后不会保留"));
}

void AuthProvider::tryRestoreSession(std::function<void()> done) {
    // A credential store that does not answer (a locked keyring asking for a password nobody
    // sees) must not hold back the first frame: past the limit, start from the login page.
    const quint64 generation = ++_restoreGeneration;
    // Shared by the timer and the token callback: whichever runs first sets it, and the other
    // returns without calling done a second time.
    auto finished = std::make_shared<bool>(false);
    QTimer::singleShot(kRestoreLimitMs, this, [this, done, finished] {
        if (*finished)
            return;
        *finished = true;
        qDebug().noquote() << QStringLiteral("[auth] credential store did not answer; starting without a session");
        if (done)
            done();
    });
    _service->loadToken(this, [this, done, finished, generation](const std::optional<QString>& token) {
        if (*finished || generation != _restoreGeneration)
            return;
        *finished = true;
        const auto user = _service->loadCachedUser();
        // A session is restored only when the token is non-empty and the cached user parses.
        // Otherwise the state stays logged out, and done still runs below.
        if (token && !token->isEmpty() && user) {
            _token = token;
            _user = user;
            _isLoggedIn = true;
            Q_EMIT changed();
            if (_socket)
                _socket->connectSocket();
            const QString checked = *token;
            // The session is shown before the server confirms the token. Copying the token into
            // `checked` lets the later answer be compared with whatever token is current when it
            // arrives.
            _service->verifyToken(checked, this, [this, checked](bool valid) {
                // Only the session that was checked may be ended by the answer.
                if (!valid && _isLoggedIn && _token == checked)
                    logout();
            });
        }
        if (done)
            done();
    });
}

void AuthProvider::login(const QString& username, const QString& password, std::function<void(bool)> done) {
    _isLoading = true;
    _error.reset();
    Q_EMIT changed();
    _service->login(username, password, this, [this, done](const Result<LoginResult>& r) {
        if (r) {
            _isLoggedIn = true;
            _token = r.value().token;
            _user = r.value().user;
            _isLoading = false;
            // When the store refused the token, this notice is skipped if credentialStoreSilent
            // already spoke, because that notice covers this case.
            if (r.value().forThisRunOnly && !_storeSilent)
                addNotice(QStringLiteral("系统凭据存储不可用：本次登录在关闭程序后不会保留"));
            Q_EMIT changed();
            if (_socket)
                _socket->connectSocket();
        } else {
            // Failures of AuthService's own type carry a message meant for the player and are
            // shown as is. Any other failure, for example a malformed user record, gets the login
            // prefix.
            _error = r.failure().is(AuthService::failureType()) ? r.failure().message
                                                                 : QStringLiteral("登录失败：") + r.failure().message;
            _isLoading = false;
            Q_EMIT changed();
        }
        if (done)
            done(r.ok());
    });
}

void AuthProvider::registerUser(const QString& username, const QString& password, std::function<void(bool)> done) {
    _isLoading = true;
    _error.reset();
    Q_EMIT changed();
    _service->registerUser(username, password, this, [this, done](const Result<qint64>& r) {
        if (!r)
            _error = r.failure().is(AuthService::failureType()) ? r.failure().message
                                                                 : QStringLiteral("注册失败：") + r.failure().message;
        _isLoading = false;
        Q_EMIT changed();
        if (done)
            done(r.ok());
    });
}

void AuthProvider::changePassword(const QString& oldPassword, const QString& newPassword,
                                  std::function<void(bool)> done) {
    // Without a token no request is sent. The error is set and done receives false at once, and
    // isLoading is left untouched.
    if (!_token || _token->isEmpty()) {
        _error = QStringLiteral("请先登录");
        Q_EMIT changed();
        if (done)
            done(false);
        return;
    }
    _isLoading = true;
    _error.reset();
    Q_EMIT changed();
    _service->changePassword(oldPassword, newPassword, *_token, this, [this, done](const Result<bool>& r) {
        if (!r)
            _error = r.failure().is(AuthService::failureType())
                         ? r.failure().message
                         : QStringLiteral("修改密码失败：") + r.failure().message;
        _isLoading = false;
        Q_EMIT changed();
        if (done)
            done(r.ok());
    });
}

void AuthProvider::logout(std::function<void()> done) {
    // The socket is dropped first. The in-memory session is reset only once clearSession answers,
    // and then changed() fires.
    if (_socket)
        _socket->disconnectSocket();
    _service->clearSession(this, [this, done] {
        _isLoggedIn = false;
        _token.reset();
        _user.reset();
        Q_EMIT changed();
        if (done)
            done();
    });
}
