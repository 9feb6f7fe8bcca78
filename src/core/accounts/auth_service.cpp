/*
 * Calls the account endpoints through HttpClient and keeps the session on the device: the token
 * goes to SecretStore, and the user record goes to Preferences as compact JSON. Every response
 * passes through judge. judge turns transport errors and non-success envelopes into a Failure of
 * failureType() and otherwise yields the JSON body. login saves the session only after the body
 * has proved to hold a string token and a readable user, and it reports through LoginResult
 * whether the store refused the token. loadToken, loadCachedUser and clearSession serve
 * AuthProvider's restore and logout.
 */
#include "accounts/auth_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

const QString kTokenKey = QStringLiteral("auth_token");
const QString kUserKey = QStringLiteral("auth_user_json");

// The body of a successful call, or the failure the player should read.
std::variant<QJsonObject, Failure> judge(const HttpOutcome& out) {
    // Transport errors carry status 0, which sets them apart from answers the server gave.
    if (const auto* e = std::get_if<TransportError>(&out))
        return Failure{AuthService::failureType(), Envelope::transportMessage(*e), 0};
    const auto& r = std::get<HttpResponse>(out);
    const QJsonObject body = Envelope::toMap(r);
    // A response that is not a 2xx success under the envelope rules yields the auth-family error
    // text and the HTTP status.
    if (!Envelope::succeeded2xx(r.status, body))
        return Failure{AuthService::failureType(), Envelope::pickError(Envelope::Family::Auth, body, r.status), r.status};
    return body;
}

// Only the method, path and body are set; every other field keeps the Request's default.
// changePassword sets auth on the result afterwards.
HttpClient::Request post(const QString& path, const QJsonObject& body) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = path;
    req.body = body;
    return req;
}

} // namespace

AuthService::AuthService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, Preferences* prefs,
                         QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Auth), secrets, this)),
      _secrets(secrets), _prefs(prefs) {}

void AuthService::loadToken(QObject* context, std::function<void(const std::optional<QString>&)> done) {
    _secrets->read(kTokenKey, context, [done](const SecretRead& r) { done(r.value); });
}

void AuthService::login(const QString& username, const QString& password, QObject* context,
                        std::function<void(const Result<LoginResult>&)> done) {
    const QJsonObject creds{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    _http->send(post(QStringLiteral("/api/auth/login"), creds), context, [this, context, done](const HttpOutcome& out) {
        auto judged = judge(out);
        if (auto* f = std::get_if<Failure>(&judged))
            return done(*f);
        const QJsonObject body = std::get<QJsonObject>(judged);
        const QJsonValue token = body.value(QLatin1String("token"));
        // A success body without a string token still counts as a failure, with the error text
        // picked from that same body and status.
        if (!token.isString()) {
            const int status = std::get<HttpResponse>(out).status;
            return done(Failure{failureType(), Envelope::pickError(Envelope::Family::Auth, body, status), status});
        }
        const QJsonObject userJson = body.value(QLatin1String("user")).toObject();
        const auto user = AuthUser::fromJson(userJson);
        // This Failure has an empty type, so AuthProvider prefixes its message. Status 200 records
        // that the server did answer.
        if (!user)
            return done(Failure{{}, QStringLiteral("用户数据格式错误"), 200});
        LoginResult result{token.toString(), *user};
        // done waits until the token write ends, so the caller learns whether the session will
        // survive this run. The lambda is mutable so it can set that flag on its copy of result.
        saveSession(result.token, userJson, context, [done, result](bool refused) mutable {
            result.forThisRunOnly = refused;
            done(result);
        });
    });
}

void AuthService::saveSession(const QString& token, const QJsonObject& user, QObject* context,
                               std::function<void(bool refused)> done) {
    // The user record is written and synced before the token write starts, so loadCachedUser finds
    // it even when the secret write fails.
    _prefs->setString(kUserKey, QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
    _prefs->sync();
    // Without a credential store the session lasts this run only; it is never written in the clear.
    _secrets->write(kTokenKey, token, context, [done](const QString& error) { done(!error.isEmpty()); });
}

void AuthService::registerUser(const QString& username, const QString& password, QObject* context,
                               std::function<void(const Result<qint64>&)> done) {
    const QJsonObject creds{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    _http->send(post(QStringLiteral("/api/auth/register"), creds), context, [done](const HttpOutcome& out) {
        auto judged = judge(out);
        if (auto* f = std::get_if<Failure>(&judged))
            return done(*f);
        bool ok = true;
        // userId must be a strict integer. Otherwise ok turns false and the call fails with an
        // untyped Failure.
        const qint64 id = JsonRead::strictInt(std::get<QJsonObject>(judged).value(QLatin1String("userId")), 0, ok);
        if (!ok)
            return done(Failure{{}, QStringLiteral("userId 格式错误"), 200});
        done(id);
    });
}

void AuthService::changePassword(const QString& oldPassword, const QString& newPassword, const QString& token,
                                 QObject* context, std::function<void(const Result<bool>&)> done) {
    HttpClient::Request req = post(QStringLiteral("/api/auth/change-password"),
                                   {{QStringLiteral("oldPassword"), oldPassword}, {QStringLiteral("newPassword"), newPassword}});
    // The request is authorised with the token the caller passes in, not with one of HttpClient's
    // own.
    req.auth = HttpClient::Auth::Given;
    req.givenToken = token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        auto judged = judge(out);
        if (auto* f = std::get_if<Failure>(&judged))
            return done(*f);
        done(true);
    });
}

void AuthService::verifyToken(const QString& token, QObject* context, std::function<void(bool)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/me");
    req.auth = HttpClient::Auth::Given;
    req.givenToken = token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        // Only 401 and 403 count as rejection. For example, a 500 yields true and the session
        // stays.
        if (const auto* r = std::get_if<HttpResponse>(&out))
            return done(r->status != 401 && r->status != 403);
        // A transport error also yields true, so restoring while offline keeps the cached session.
        done(true);
    });
}

std::optional<AuthUser> AuthService::loadCachedUser() const {
    const auto text = _prefs->getString(kUserKey);
    if (!text)
        return std::nullopt;
    // A missing key, malformed JSON or a non-object document gives no user. AuthUser::fromJson may
    // still refuse an object that parsed.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return AuthUser::fromJson(doc.object());
}

void AuthService::clearSession(QObject* context, std::function<void()> done) {
    // The user record is removed and synced at once. done waits for the token removal, and any
    // error text from that removal is ignored.
    _prefs->remove(kUserKey);
    _prefs->sync();
    _secrets->remove(kTokenKey, context, [done](const QString&) { done(); });
}
