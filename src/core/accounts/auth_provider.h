#pragma once
#include "accounts/auth_service.h"

#include <QObject>
#include <QStringList>
#include <optional>

class SocketService;

// The login session the root window follows: logged in (main screen) or not (login page).
class AuthProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kRestoreLimitMs = 3000;

    AuthProvider(AuthService* service, SocketService* socket, QObject* parent = nullptr);

    bool isLoggedIn() const { return _isLoggedIn; }
    const std::optional<QString>& token() const { return _token; }
    const std::optional<AuthUser>& user() const { return _user; }
    bool isLoading() const { return _isLoading; }
    const std::optional<QString>& error() const { return _error; }
    // Notices for the player that outlive the login page (the store could not keep something).
    // Each is handed out once.
    QStringList takeNotices();
    void addNotice(const QString& text);
    // The credential store stopped answering: the session and the AI settings last this run
    // only. Said once; it covers what the login would say about the token.
    void credentialStoreSilent();

    // Each completes through `done` (when given); the state notifies after every change.
    void tryRestoreSession(std::function<void()> done = {});
    void login(const QString& username, const QString& password, std::function<void(bool)> done = {});
    void registerUser(const QString& username, const QString& password, std::function<void(bool)> done = {});
    void changePassword(const QString& oldPassword, const QString& newPassword, std::function<void(bool)> done = {});
    void logout(std::function<void()> done = {});

Q_SIGNALS:
    void changed();
    void noticeAdded();

private:
    AuthService* _service;
    SocketService* _socket;
    bool _isLoggedIn = false;
    std::optional<QString> _token;
    std::optional<AuthUser> _user;
    bool _isLoading = false;
    std::optional<QString> _error;
    QStringList _notices;
    bool _storeSilent = false;
    quint64 _restoreGeneration = 0;
};
