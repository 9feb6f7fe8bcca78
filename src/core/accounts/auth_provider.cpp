#include "accounts/auth_provider.h"

#include "net/socket_service.h"

AuthProvider::AuthProvider(AuthService* service, SocketService* socket, QObject* parent)
    : QObject(parent), _service(service), _socket(socket) {}

void AuthProvider::tryRestoreSession(std::function<void()> done) {
    _service->loadToken(this, [this, done](const std::optional<QString>& token) {
        const auto user = _service->loadCachedUser();
        if (token && !token->isEmpty() && user) {
            _token = token;
            _user = user;
            _isLoggedIn = true;
            Q_EMIT changed();
            if (_socket)
                _socket->connectSocket();
            const QString checked = *token;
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
            Q_EMIT changed();
            if (_socket)
                _socket->connectSocket();
        } else {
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
