/*
 * Checks a remote version feed for a newer release of this build. checkUpdate sends one request to
 * the feed URL through the service's own HttpClient. An HTTP 200 reply whose body is a JSON object
 * is parsed with RemoteVersion::fromJson. It is then passed to evaluate with the version and
 * platform captured at construction. evaluate picks that platform's entry and asks compareVersions
 * whether it is newer. A transport error, any other status or a non-object body is logged and
 * reported as std::nullopt.
 */
#include "updates/version_service.h"

#include "net/envelope.h"
#include "net/http_client.h"

#include <QDebug>

namespace {

// Drops everything from the first '+' on, splits the rest at dots and turns each piece into an
// int, an unreadable piece counting as 0: "1.2.x+7" gives [1, 2, 0].
QList<int> pieces(const QString& v) {
    QList<int> out;
    for (const QString& p : v.section(QLatin1Char('+'), 0, 0).split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        out << (ok ? n : 0);
    }
    return out;
}

} // namespace

// The client gets an empty base URL because checkUpdate always sends an absolute URL; it is
// parented to the service and goes away with it.
VersionService::VersionService(QNetworkAccessManager* nam, QUrl feedUrl, QString ownVersion, QString platform,
                               QObject* parent)
    : QObject(parent), _http(new HttpClient(nam, QUrl(), Envelope::settingsFor(Envelope::Client::Version), nullptr, this)),
      _feedUrl(std::move(feedUrl)), _ownVersion(std::move(ownVersion)), _platform(std::move(platform)) {}

// Pads the shorter list with zeros so "1.2" equals "1.2.0"; the first differing piece decides, so
// "1.10" beats "1.9" because 10 > 9.
int VersionService::compareVersions(const QString& a, const QString& b) {
    QList<int> x = pieces(a), y = pieces(b);
    while (x.size() < y.size())
        x << 0;
    while (y.size() < x.size())
        y << 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    return 0;
}

UpdateCheckResult VersionService::evaluate(const RemoteVersion& feed, const QString& own, const QString& platform) {
    std::optional<QString> version;
    UpdateCheckResult r;
    // The web entry is a bare version string with no download URL or size; an empty string counts
    // as no version.
    if (platform == QLatin1String("web")) {
        if (!feed.web.isEmpty())
            version = feed.web;
    } else {
        // A platform the feed has no entry for gets no update, never another platform's download.
        static const RemoteVersion::Platform none;
        const RemoteVersion::Platform& p = platform == QLatin1String("android")   ? feed.android
                                           : platform == QLatin1String("windows") ? feed.windows
                                           : platform == QLatin1String("linux")   ? feed.linuxEntry
                                                                                  : none;
        version = p.version;
        r.downloadUrl = p.url;
        r.sizeMb = p.sizeMb;
    }
    // With no version for this platform there is never an update, and latestVersion falls back to
    // the running version.
    r.hasUpdate = version && compareVersions(*version, own) > 0;
    r.latestVersion = version.value_or(own);
    r.releaseNotes = feed.releaseNotes;
    r.platform = platform;
    return r;
}

// Any platform not listed here gets the generic client label.
QString VersionService::platformLabel(const QString& platform) {
    if (platform == QLatin1String("web"))
        return QStringLiteral("网页版");
    if (platform == QLatin1String("android"))
        return QStringLiteral("安卓版");
    if (platform == QLatin1String("windows"))
        return QStringLiteral("Windows 版");
    if (platform == QLatin1String("linux"))
        return QStringLiteral("Linux 版");
    if (platform == QLatin1String("ios"))
        return QStringLiteral("iOS 版");
    if (platform == QLatin1String("macos"))
        return QStringLiteral("macOS 版");
    return QStringLiteral("客户端");
}

void VersionService::checkUpdate(QObject* context, std::function<void(const std::optional<UpdateCheckResult>&)> done) {
    HttpClient::Request req;
    req.absoluteUrl = _feedUrl;
    // Copied into the callback, which then needs nothing from the service once the reply arrives.
    const QString own = _ownVersion, platform = _platform;
    _http->send(req, context, [done, own, platform](const HttpOutcome& out) {
        QString failure;
        if (const auto* e = std::get_if<TransportError>(&out)) {
            failure = Envelope::describe(*e);
        } else {
            const auto& r = std::get<HttpResponse>(out);
            const auto body = Envelope::objectOnly(r);
            if (r.status == 200 && body)
                return done(evaluate(RemoteVersion::fromJson(*body), own, platform));
            // Reached both for a non-200 status and for a 200 whose body is not an object.
            failure = QStringLiteral("HTTP %1, body not an object").arg(r.status);
        }
        qDebug().noquote() << QStringLiteral("[version] check failed: ") + failure;
        done(std::nullopt);
    });
}
