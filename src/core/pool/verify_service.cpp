/*
 * Fetches one lottery's draw history from the backend and keeps each answer in a cache keyed by
 * code, dates and limit. fetchHistory serves a cache hit through a queued call, so completion is
 * asynchronous either way. On a miss it builds the request, reads the envelope into DrawRecords,
 * sorts them oldest first, caches them and then delivers. addDraw keeps cached answers current as
 * draws arrive by extending those the new draw directly follows and dropping the rest. clearCache
 * empties _cache, which all three share.
 */
#include "pool/verify_service.h"

#include "lottery/issue_calculator.h"
#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <QPointer>
#include <algorithm>

VerifyService::VerifyService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets,
                             QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Verify), secrets, this)) {}

QString VerifyService::ymd(const QDate& date) {
    return QString::number(date.year()) + u'-' +
           QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + u'-' +
           QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString VerifyService::cacheKey(const QString& code, int limit, const std::optional<QDate>& startDate,
                                const std::optional<QDate>& endDate) {
    // Fields go in the order code|start|end|limit, and an absent date leaves its slot empty: code
    // A with only a start date and limit 100 gives "A|2025-03-01||100". The limit is kept as
    // asked, so limits 6000 and 7000 are separate entries even though both send 5000.
    return code + u'|' + (startDate ? ymd(*startDate) : QString()) + u'|' +
           (endDate ? ymd(*endDate) : QString()) + u'|' + QString::number(limit);
}

void VerifyService::sortAscending(QList<DrawRecord>& draws) {
    // Comparing by time only where both draws have one is no ordering when some lack it (a later
    // draw without time can sit between two timed ones): then the issue text decides for all.
    const bool allTimed = std::all_of(draws.cbegin(), draws.cend(),
                                      [](const DrawRecord& d) { return d.openDateMs.has_value(); });
    // On the timed path equal times fall back to the issue text, so ties still get a fixed order.
    if (allTimed)
        std::stable_sort(draws.begin(), draws.end(), [](const DrawRecord& a, const DrawRecord& b) {
            return *a.openDateMs != *b.openDateMs ? *a.openDateMs < *b.openDateMs : a.issue < b.issue;
        });
    else
        std::stable_sort(draws.begin(), draws.end(),
                         [](const DrawRecord& a, const DrawRecord& b) { return a.issue < b.issue; });
}

void VerifyService::clearCache() {
    _cache.clear();
}

void VerifyService::addDraw(const QString& code, const DrawRecord& draw, int perDay) {
    // When the issue does not parse, the end-date test below is skipped and `follows` is false.
    // Every entry of this lottery that lacks the draw is then dropped.
    const auto parts = IssueCalculator::parse(draw.issue);
    for (auto it = _cache.begin(); it != _cache.end();) {
        Cached& c = it.value();
        QList<DrawRecord>& draws = c.draws;
        // Entries of another lottery, or whose end date lies before the draw's date, are left
        // untouched.
        const bool outside = c.code != code || (c.endDate && parts && parts->date > *c.endDate);
        if (outside || std::any_of(draws.cbegin(), draws.cend(),
                                   [&](const DrawRecord& d) { return d.issue == draw.issue; })) {
            ++it;
            continue;
        }
        // The draw must be exactly one period after the cached newest. A cached answer with no
        // draws can never be extended, so it is dropped.
        const bool follows = parts && !draws.isEmpty() &&
                             IssueCalculator::diffPeriods(draws.last().issue, draw.issue, perDay) == 1;
        if (!follows) {
            it = _cache.erase(it);
            continue;
        }
        draws << draw;
        // Mirrors the clamp in the request. An entry cached with limit 100 and holding 100 draws
        // grows to 101, and its oldest draw is removed.
        const int keep = std::clamp(c.limit, 1, maxLimit);
        if (draws.size() > keep)
            draws.remove(0, draws.size() - keep);
        ++it;
    }
}

void VerifyService::fetchHistory(const QString& code, int limit, QObject* context, Done done,
                                 const Options& options) {
    const QString key = cacheKey(code, limit, options.startDate, options.endDate);
    // A QPointer alone is null both when no context was given and when the context has died.
    // `bound` tells these cases apart.
    const bool bound = context != nullptr;
    QPointer<QObject> ctx(context);
    if (!options.force) {
        const auto hit = _cache.constFind(key);
        if (hit != _cache.cend()) {
            // Complete later, as a request would: callers need not expect re-entrancy.
            QMetaObject::invokeMethod(
                bound ? context : this, [done, draws = hit->draws] { done(draws); }, Qt::QueuedConnection);
            return;
        }
    }

    HttpClient::Request req;
    req.path = QStringLiteral("/api/lottery/history/") + HttpClient::segment(code);
    // The limit is clamped to 1 … maxLimit, so 0 is sent as 1 and 9000 as 5000.
    req.query.addQueryItem(QStringLiteral("limit"), QString::number(std::clamp(limit, 1, maxLimit)));
    if (options.startDate)
        req.query.addQueryItem(QStringLiteral("startDate"), ymd(*options.startDate));
    if (options.endDate)
        req.query.addQueryItem(QStringLiteral("endDate"), ymd(*options.endDate));

    // Bound to the service so that the answer is cached even when the caller has gone.
    QPointer<VerifyService> self(this);
    _http->send(req, this, [self, key, code, limit, end = options.endDate, ctx, bound, done](const HttpOutcome& out) {
        // Runs `done` only when no context was given or that context is still alive.
        const auto deliver = [&](const Result<QList<DrawRecord>>& r) {
            if (!bound || ctx)
                done(r);
        };
        if (const auto* e = std::get_if<TransportError>(&out))
            return deliver(Failure{{}, Envelope::describe(*e), 0});
        const auto& response = std::get<HttpResponse>(out);
        const std::optional<QJsonObject> body = Envelope::objectOnly(response);
        // A non-200 status or a body that is not an object gives a typed failure carrying the
        // status.
        if (response.status != 200 || !body)
            return deliver(Failure{
                failureType(), QStringLiteral("获取历史数据失败: HTTP ") + QString::number(response.status),
                response.status});
        const QJsonValue data = body->value(QLatin1String("data"));
        if (!Envelope::isOk(*body) || !data.isArray()) {
            // An empty error would leave the user with a blank line.
            QString message = JsonRead::text(body->value(QLatin1String("error")));
            if (message.isEmpty())
                message = QStringLiteral("后端返回异常");
            return deliver(Failure{failureType(), message, response.status});
        }
        QList<DrawRecord> draws;
        const QJsonArray items = data.toArray();
        draws.reserve(items.size());
        // Items that are not objects are skipped without any error.
        for (const QJsonValue& v : items)
            if (v.isObject()) // anything else is no draw
                draws << DrawRecord::fromJson(v.toObject());
        // The list is sorted before it is cached, so later cache hits are also oldest first.
        sortAscending(draws);
        // `self` is null once the service is gone. A forced fetch overwrites the existing entry
        // under the same key.
        if (self)
            self->_cache.insert(key, Cached{code, limit, end, draws});
        deliver(draws);
    });
}
