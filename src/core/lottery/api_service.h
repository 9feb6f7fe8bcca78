#pragma once
#include "lottery/lottery_catalogue.h"
#include "util/result.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <functional>

class HttpClient;
class QNetworkAccessManager;
class SecretStore;

// Lottery catalogue and latest draws. Owns the process's catalogue, loaded at most once.
class ApiService : public QObject {
    Q_OBJECT
public:
    using DrawMap = QHash<QString, QList<QJsonObject>>; // lottery code -> draws, newest first

    ApiService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent = nullptr);

    // The catalogue; an empty list for a refused response, a failure for transport errors
    // and malformed entries.
    void loadMeta(QObject* context, std::function<void(const Result<QList<LotteryMeta>>&)> done);
    // Failures carry the player's message (type "ApiException").
    void getLotteryData(QObject* context, std::function<void(const Result<DrawMap>&)> done);

    const LotteryCatalogue& catalogue() const { return _catalogue; }
    std::optional<LotteryMeta> metaByName(const QString& name) const { return _catalogue.metaByName(name); }
    std::optional<QString> nameToCode(const QString& name) const { return _catalogue.nameToCode(name); }
    QList<std::pair<QString, QList<LotteryMeta>>> byCategory() const { return _catalogue.byCategory(); }

    static QString failureType() { return QStringLiteral("ApiException"); }
    HttpClient* http() const { return _http; }

private:
    HttpClient* _http;
    LotteryCatalogue _catalogue;
};
