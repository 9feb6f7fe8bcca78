/*
 * Reads the public ad feed and counts clicks through an HttpClient built without a secret store.
 * fetchAds turns only transport errors into failures. Any other answer gives a feed, which stays
 * empty unless the status is 200 and data is an object. resolveClick races reportClick against a
 * single-shot timer, and a shared flag lets open run only once, with either the tracked link or
 * the caller's own.
 */
#include "ads/ad_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <QTimer>
#include <memory>

AdService::AdService(QNetworkAccessManager* nam, const QUrl& baseUrl, QUrl siteUrl, QObject* parent)
    : QObject(parent), _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Ad), nullptr, this)),
      _siteUrl(std::move(siteUrl)) {}

void AdService::fetchAds(QObject* context, std::function<void(const Result<AdFeed>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/ads");
    // The site address is copied into the callback so the models resolve '/' image paths against
    // it.
    const QUrl site = _siteUrl;
    _http->send(req, context, [done, site](const HttpOutcome& out) {
        if (const auto* e = std::get_if<TransportError>(&out))
            return done(Failure{{}, Envelope::describe(*e), 0});
        const auto& r = std::get<HttpResponse>(out);
        AdFeed feed;
        const auto body = Envelope::objectOnly(r);
        // A body that is not an object gives an undefined data value, which falls through to an
        // empty feed.
        const QJsonValue data = body ? body->value(QLatin1String("data")) : QJsonValue();
        if (r.status == 200 && data.isObject()) {
            const QJsonObject d = data.toObject();
            auto read = [&](const char* key, QList<AdBannerModel>& into) {
                // A missing key reads as an empty array, and entries that are not objects are
                // skipped.
                for (const QJsonValue& v : d.value(QLatin1String(key)).toArray())
                    if (v.isObject())
                        into << AdBannerModel::fromJson(v.toObject(), site);
            };
            read("left", feed.left);
            read("right", feed.right);
            read("full", feed.full);
        }
        done(feed);
    });
}

void AdService::reportClick(qint64 id, QObject* context, std::function<void(const std::optional<QString>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = QStringLiteral("/api/ads/") + QString::number(id) + QStringLiteral("/click");
    _http->send(req, context, [done](const HttpOutcome& out) {
        const auto* r = std::get_if<HttpResponse>(&out);
        const auto body = r ? Envelope::objectOnly(*r) : std::nullopt;
        // A transport error, a non-200 status, a non-object body or a missing linkUrl each gives
        // no link.
        if (!r || r->status != 200 || !body || !body->contains(QLatin1String("linkUrl")))
            return done(std::nullopt);
        const QJsonValue link = body->value(QLatin1String("linkUrl"));
        // An explicit null also means no link; any other value goes through JsonRead::text.
        if (link.isNull())
            return done(std::nullopt);
        done(JsonRead::text(link));
    });
}

void AdService::resolveClick(qint64 id, const QString& ownLink, int capMs, std::function<void(const QString&)> open) {
    auto settled = std::make_shared<bool>(false);
    // The timer is parented to the service, not the clicked widget, and it deletes itself on both
    // paths.
    auto* cap = new QTimer(this);
    cap->setSingleShot(true);
    connect(cap, &QTimer::timeout, this, [settled, open, ownLink, cap] {
        cap->deleteLater();
        if (*settled)
            return;
        *settled = true;
        open(ownLink);
    });
    cap->start(capMs);
    // The report also uses the service as its context, so the answer still arrives after the
    // widget is gone.
    reportClick(id, this, [settled, open, ownLink, cap](const std::optional<QString>& link) {
        if (*settled)
            return;
        *settled = true;
        cap->stop();
        cap->deleteLater();
        // An empty tracked link also falls back to ownLink.
        open(link && !link->isEmpty() ? *link : ownLink);
    });
}
