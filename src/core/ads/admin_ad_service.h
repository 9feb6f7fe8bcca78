#pragma once
#include "ads/admin_ad.h"
#include "net/http_client.h"
#include "util/result.h"

#include <QObject>
#include <functional>

class QNetworkAccessManager;
class SecretStore;

// The ad administration endpoints, with the session's bearer token. A call succeeds on a 2xx
// answer whose body has `ok` true; every failure carries the body's `error`, else "请求失败".
class AdminAdService : public QObject {
    Q_OBJECT
public:
    AdminAdService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent = nullptr);

    // A failed load is reported, never passed off as an empty list.
    void list(QObject* context, std::function<void(const Result<QList<AdminAd>>&)> done);
    void create(const QJsonObject& fields, QObject* context, std::function<void(const Result<qint64>&)> done);
    void update(qint64 id, const QJsonObject& fields, QObject* context, std::function<void(const VoidResult&)> done);
    void remove(qint64 id, QObject* context, std::function<void(const VoidResult&)> done);
    // Sends an image's bytes as they are; the server decides by the content whether it is one.
    // Succeeds with the address the image is served at; `progress` gets (sent, total).
    void uploadImage(const QByteArray& bytes, QObject* context, std::function<void(qint64, qint64)> progress,
                     std::function<void(const Result<QString>&)> done);

    static constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024; // the server refuses anything larger

    static QString failureType() { return QStringLiteral("AdminAdServiceException"); }
    HttpClient* http() const { return _http; }
    const QUrl& baseUrl() const;

private:
    void call(const QByteArray& method, const QString& path, const std::optional<QJsonObject>& body,
              QObject* context, std::function<void(const Result<QJsonObject>&)> done);
    void send(HttpClient::Request req, QObject* context, std::function<void(const Result<QJsonObject>&)> done);

    HttpClient* _http;
};
