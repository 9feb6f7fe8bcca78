/*
 * StatsService fetches the total and online user counts and reports nullopt on any failure.
 * StatsProvider polls it: start() fetches once, then the timer repeats the fetch every kRefreshMs.
 * Counts are stored and changed is emitted only on success, so a failed poll keeps the last
 * values. dispose() stops the timer, and the destructor calls it.
 */
#include "updates/stats_provider.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <algorithm>
#include <climits>

StatsService::StatsService(QNetworkAccessManager* nam, const QUrl& baseUrl, QObject* parent)
    : QObject(parent), _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Stats), nullptr, this)) {}

void StatsService::fetchUserStats(QObject* context, std::function<void(const std::optional<UserStats>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/stats/users");
    _http->send(req, context, [done](const HttpOutcome& out) {
        const auto* r = std::get_if<HttpResponse>(&out);
        const auto body = r ? Envelope::objectOnly(*r) : std::nullopt;
        // Transport errors, a bad envelope and a non-object `data` all collapse into one nullopt.
        if (!r || !body || !Envelope::succeeded200(r->status, *body) || !body->value(QLatin1String("data")).isObject())
            return done(std::nullopt);
        const QJsonObject d = body->value(QLatin1String("data")).toObject();
        auto count = [&](const char* key) {
            const QJsonValue v = d.value(QLatin1String(key));
            const double x = v.isDouble() ? v.toDouble() : JsonRead::parsedDouble(v, 0);
            // Counts may be numbers or parseable text. Negative values become 0 and values above
            // INT_MAX are capped.
            return int(std::clamp(x, 0.0, double(INT_MAX))); // 12.7 counts as 12
        };
        done(UserStats{count("totalUsers"), count("onlineUsers")});
    });
}

StatsProvider::StatsProvider(StatsService* service, QObject* parent) : QObject(parent), _service(service) {
    _timer.setInterval(kRefreshMs);
    connect(&_timer, &QTimer::timeout, this, &StatsProvider::fetch);
}

StatsProvider::~StatsProvider() { dispose(); }

void StatsProvider::start() {
    fetch();
    _timer.start();
}

void StatsProvider::fetch() {
    // With `this` as context, the callback only ever touches a live provider.
    _service->fetchUserStats(this, [this](const std::optional<UserStats>& s) {
        if (!s)
            return;
        _totalUsers = s->totalUsers;
        _onlineUsers = s->onlineUsers;
        Q_EMIT changed();
    });
}

void StatsProvider::dispose() { _timer.stop(); }
