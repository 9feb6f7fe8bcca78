#pragma once
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class HttpClient;
class QNetworkAccessManager;

struct RemoteVersion {
    struct Platform {
        std::optional<QString> version;
        std::optional<QString> url;
        std::optional<double> sizeMb;
        bool force = false;
    };
    QString web;
    Platform android;
    Platform windows;
    Platform linuxEntry; // not "linux": a predefined macro in GNU mode
    QString releaseNotes;
    static RemoteVersion fromJson(const QJsonObject& o);
};

struct UpdateCheckResult {
    bool hasUpdate = false;
    QString latestVersion;
    std::optional<QString> downloadUrl;
    std::optional<double> sizeMb;
    QString releaseNotes;
    QString platform;
};

// The version feed on the public site. Every failure yields no result.
class VersionService : public QObject {
    Q_OBJECT
public:
    VersionService(QNetworkAccessManager* nam, QUrl feedUrl, QString ownVersion, QString platform,
                   QObject* parent = nullptr);
    void checkUpdate(QObject* context, std::function<void(const std::optional<UpdateCheckResult>&)> done);

    // >0 when a is newer than b: build metadata dropped, pieces compared as integers.
    static int compareVersions(const QString& a, const QString& b);
    static UpdateCheckResult evaluate(const RemoteVersion& feed, const QString& ownVersion, const QString& platform);
    static QString platformLabel(const QString& platform);

private:
    HttpClient* _http;
    QUrl _feedUrl;
    QString _ownVersion;
    QString _platform;
};
