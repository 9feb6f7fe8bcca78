#pragma once
#include "util/result.h"

#include <QJsonObject>
#include <QObject>
#include <optional>

class HttpClient;
class Preferences;
class QNetworkAccessManager;
class SecretStore;

struct AuthUser {
    qint64 id = 0;
    QString username;
    QString nickname;
    qint64 vipLevel = 0;
    bool isAdmin = false;

    QJsonObject toJson() const;
    // Absent when a strict number field has the wrong type.
    static std::optional<AuthUser> fromJson(const QJsonObject& o);
    // What the screens call the user: the nickname, else the login name.
    QString displayName() const { return nickname.isEmpty() ? username : nickname; }
};

struct LoginResult {
    QString token;
    AuthUser user;
    bool forThisRunOnly = false; // the credential store refused the token: no session after closing
};

// Accounts on the backend and the stored session: the token in the credential store,
// the user record in the preferences store. Service failures have type "AuthException".
class AuthService : public QObject {
    Q_OBJECT
public:
    AuthService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, Preferences* prefs,
                QObject* parent = nullptr);

    void loadToken(QObject* context, std::function<void(const std::optional<QString>&)> done);
    void login(const QString& username, const QString& password, QObject* context,
               std::function<void(const Result<LoginResult>&)> done);
    void registerUser(const QString& username, const QString& password, QObject* context,
                      std::function<void(const Result<qint64>&)> done);
    void changePassword(const QString& oldPassword, const QString& newPassword, const QString& token,
                        QObject* context, std::function<void(const Result<bool>&)> done);
    // False only for 401 or 403; any other answer or a failed request counts as valid.
    void verifyToken(const QString& token, QObject* context, std::function<void(bool)> done);
    std::optional<AuthUser> loadCachedUser() const;
    void clearSession(QObject* context, std::function<void()> done);

    static QString failureType() { return QStringLiteral("AuthException"); }
    HttpClient* http() const { return _http; }

private:
    // `done` learns whether the credential store refused the token.
    void saveSession(const QString& token, const QJsonObject& user, QObject* context, std::function<void(bool refused)> done);

    HttpClient* _http;
    SecretStore* _secrets;
    Preferences* _prefs;
};
