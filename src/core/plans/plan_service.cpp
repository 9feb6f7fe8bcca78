/*
 * Talks to the plan endpoints through HttpClient: listing a player's plans over several pages,
 * submitting one, clearing a filtered set, and paging finished plans. Every answer passes through
 * check(), which turns transport errors and unsuccessful envelopes into a Failure before the body
 * is read. list() asks for page 1, learns the page count from it, then keeps up to kPagesInFlight
 * more requests running. Each finished answer asks for the next missing page. Pages are joined in
 * order once all are in, and the first failure ends the run. Requests in flight own the shared
 * ListRun, while the callback that chains requests holds it only weakly.
 */
#include "plans/plan_service.h"

#include "net/envelope.h"
#include "net/http_client.h"
#include "net/json_read.h"
#include "plans/plan_list_reader.h"

#include <QJsonArray>
#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Empty filters are left out; values are percent-encoded before they are added.
QUrlQuery viewQuery(const QString& lottery, const QString& playType) {
    QUrlQuery q;
    if (!lottery.isEmpty())
        q.addQueryItem(QStringLiteral("lotteryCode"), QString::fromUtf8(QUrl::toPercentEncoding(lottery)));
    if (!playType.isEmpty())
        q.addQueryItem(QStringLiteral("playType"), QString::fromUtf8(QUrl::toPercentEncoding(playType)));
    return q;
}

// Success as the plan family judges it, else the failure to report.
std::optional<Failure> check(const HttpOutcome& out, QJsonObject& body) {
    if (const auto* e = std::get_if<TransportError>(&out)) {
        // Above the body cap it is the player's plan data that is too big, not a server fault.
        if (e->kind == TransportKind::BadResponse && e->message == HttpClient::tooLargeMessage())
            return Failure{{}, QStringLiteral("计划数据过大，无法一次加载全部计划"), 0};
        return Failure{{}, Envelope::describe(*e), 0};
    }
    const auto& r = std::get<HttpResponse>(out);
    // Reached only for an HTTP response, so the body is read from it for the envelope checks.
    body = Envelope::toMap(r);
    if (!Envelope::succeeded200(r.status, body))
        return Failure{PlanService::failureType(), Envelope::pickError(Envelope::Family::Plan, body, r.status), r.status};
    return std::nullopt;
}

} // namespace

// The client is parented to the service, so Qt deletes it with the service.
PlanService::PlanService(QNetworkAccessManager* nam, const QUrl& baseUrl, SecretStore* secrets, QObject* parent)
    : QObject(parent),
      _http(new HttpClient(nam, baseUrl, Envelope::settingsFor(Envelope::Client::Plan), secrets, this)) {}

namespace {

using ListPage = PlanListPage;

// The general reading of a plan list answer, for whatever the fast reader does not take.
Result<ListPage> readListPage(const QJsonObject& body) {
    // Accepts data as an object with plans, total and pageSize (a paged answer), as a bare array
    // (one page), or absent or null (no plans). Any other shape fails with status 200.
    const QJsonValue data = body.value(QLatin1String("data"));
    ListPage page;
    QJsonArray items;
    if (data.isObject()) {
        const QJsonObject d = data.toObject();
        const QJsonValue list = d.value(QLatin1String("plans"));
        if (!list.isArray())
            return Failure{{}, QStringLiteral("计划数据格式错误"), 200};
        items = list.toArray();
        page.paged = true;
        // Negative or unreadable totals and page sizes become 0.
        page.total = std::max<qint64>(0, JsonRead::parsedInt(d.value(QLatin1String("total")), 0));
        page.pageSize = std::max<qint64>(0, JsonRead::parsedInt(d.value(QLatin1String("pageSize")), 0));
    } else if (data.isArray()) {
        items = data.toArray();
    } else if (!data.isUndefined() && !data.isNull()) {
        return Failure{{}, QStringLiteral("data 不是数组"), 200};
    }
    page.plans.reserve(items.size());
    for (const QJsonValue& v : items) {
        // One non-object item fails the whole page instead of being skipped.
        if (!v.isObject())
            return Failure{{}, QStringLiteral("计划数据格式错误"), 200};
        page.plans << PlanRecord::fromJson(v.toObject());
    }
    return page;
}

// One answer, asked for unread: a plain successful list goes through the fast reader, anything
// else (errors, odd shapes) the way every other answer is read.
Result<ListPage> readListAnswer(const HttpOutcome& out) {
    if (const auto* r = std::get_if<HttpResponse>(&out); r && r->status == 200) {
        // The fast reader returns nothing for answers it does not take, and those fall through to
        // the general reading.
        if (std::optional<ListPage> page = PlanListReader::read(r->raw))
            return std::move(*page);
    }
    // List requests ask for raw replies, so the body is decoded here before check reads it.
    const HttpOutcome decoded = std::holds_alternative<HttpResponse>(out)
                                    ? HttpOutcome(HttpClient::decoded(std::get<HttpResponse>(out)))
                                    : out;
    QJsonObject body;
    if (auto f = check(decoded, body))
        return *f;
    return readListPage(body);
}

// Pages of one list request: the first tells how many there are, the rest are asked for
// together and joined in order once all are in.
struct ListRun {
    // Called exactly once, by fail or finish.
    std::function<void(Result<QList<PlanRecord>>)> done;
    // Page i goes to slot i-1, so the joined list keeps page order however the answers arrive.
    QList<QList<PlanRecord>> pages;
    // Pages still to arrive; finish runs when this reaches 0.
    int waiting = 0;
    int nextPage = 2;
    // Set once done has been called, so later answers are ignored.
    bool over = false;
    // Keeps the chaining function alive for as long as the run exists.
    std::shared_ptr<std::function<void()>> askNext;

    // Only the first failure is reported.
    void fail(const Failure& f) {
        if (over)
            return;
        over = true;
        done(f);
    }
    void finish() {
        qsizetype n = 0;
        for (const auto& p : pages)
            n += p.size();
        QList<PlanRecord> all;
        all.reserve(n);
        for (auto& p : pages)
            all.append(std::move(p));
        // Set before done, so answers still in flight stop at their over check.
        over = true;
        done(std::move(all));
    }
};

// Caps the page count taken from the total; pages past the cap are never asked for.
constexpr qint64 kMostPages = 2000; // a million plans; a larger total is not believed
// Pages asked for at once: as many as the network manager runs side by side, so no request
// waits in its queue while its timeouts run.
constexpr int kPagesInFlight = 4;

} // namespace

void PlanService::send(const HttpClient::Request& request, QObject* context, HttpClient::Done done) {
    _http->send(request, context, std::move(done));
}

void PlanService::list(const QString& lottery, const QString& playType, QObject* context,
                       std::function<void(Result<QList<PlanRecord>>)> done) {
    auto run = std::make_shared<ListRun>();
    run->done = std::move(done);
    // Pages are numbered from 1, and raw replies let the fast reader parse the bytes itself.
    auto request = [lottery, playType](int page) {
        HttpClient::Request req;
        req.path = QStringLiteral("/api/plans");
        req.query = viewQuery(lottery, playType);
        req.query.addQueryItem(QStringLiteral("page"), QString::number(page));
        req.query.addQueryItem(QStringLiteral("pageSize"), QString::number(kListPageSize));
        req.auth = HttpClient::Auth::Token;
        req.rawReply = true;
        return req;
    };
    send(request(1), context, [this, run, request, context](const HttpOutcome& out) {
        Result<ListPage> first = readListAnswer(out);
        if (!first)
            return run->fail(first.failure());
        ListPage& page = first.value();
        // The server's page size is used when it gives one, else the size that was asked for.
        const qint64 size = page.pageSize > 0 ? page.pageSize : kListPageSize;
        // Ceiling division. Example: total 1001 with size 500 gives 2+1 = 3 pages. An unpaged
        // answer is one page.
        const qint64 pages = page.paged ? std::min(kMostPages, page.total / size + (page.total % size != 0)) : 1;
        // At least one slot, so a total of 0 still keeps page 1's plans.
        run->pages.resize(std::max<qint64>(1, pages));
        run->pages[0] = std::move(page.plans);
        run->waiting = int(run->pages.size()) - 1;
        if (run->waiting == 0)
            return run->finish();
        // Each answer asks for the next page still missing.
        auto askNext = std::make_shared<std::function<void()>>();
        // Weak both ways: the run owns this, and the requests in flight own the run.
        *askNext = [this, weakRun = std::weak_ptr(run), request, context, weakNext = std::weak_ptr(askNext)] {
            const std::shared_ptr<ListRun> live = weakRun.lock();
            // Stops when the run is gone, has ended, or every page has been asked for.
            if (!live || live->over || live->nextPage > live->pages.size())
                return;
            // The increment gives each page to exactly one request.
            const int i = live->nextPage++;
            // Each answer's callback holds the run strongly, keeping it alive while requests are
            // in flight.
            send(request(i), context, [run = live, i, weakNext](const HttpOutcome& out) {
                if (run->over)
                    return;
                Result<ListPage> page = readListAnswer(out);
                if (!page)
                    return run->fail(page.failure());
                run->pages[i - 1] = std::move(page.value().plans);
                if (--run->waiting == 0)
                    return run->finish();
                // Each success starts the next missing page, keeping the number in flight steady.
                if (const auto next = weakNext.lock())
                    (*next)();
            });
        };
        run->askNext = askNext;
        // Extra calls past the last page return at once. Example: with 3 pages, the first two
        // calls ask for pages 2 and 3 and the other two do nothing.
        for (int k = 0; k < kPagesInFlight; ++k)
            (*askNext)();
    });
}

// The server's id for the submitted plan is preferred.
void PlanService::submit(const PlanRecord& plan, QObject* context, std::function<void(const Result<QString>&)> done) {
    HttpClient::Request req;
    req.method = "POST";
    req.path = QStringLiteral("/api/plans");
    req.body = plan.toJson();
    req.auth = HttpClient::Auth::Token;
    // Copied, since the callback may run after the referenced plan is gone.
    const QString ownId = plan.id;
    _http->send(req, context, [done, ownId](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        // An empty id would leave the plan without one: keep the client's.
        const QString id = JsonRead::text(body.value(QLatin1String("id")));
        done(id.isEmpty() ? ownId : id);
    });
}

// Uses the same filters as list, so it removes the set a list with those filters shows.
void PlanService::clear(const QString& lottery, const QString& playType, QObject* context,
                        std::function<void(const VoidResult&)> done) {
    HttpClient::Request req;
    req.method = "DELETE";
    req.path = QStringLiteral("/api/plans");
    req.query = viewQuery(lottery, playType);
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        done(Unit{});
    });
}

void PlanService::finished(const QDate& from, const QDate& to, int page, int pageSize, QObject* context,
                           std::function<void(const Result<FinishedPage>&)> done) {
    HttpClient::Request req;
    req.path = QStringLiteral("/api/plans/finished");
    // A date bound is sent only when it is valid; an invalid date leaves that end open.
    if (from.isValid())
        req.query.addQueryItem(QStringLiteral("from"), from.toString(Qt::ISODate));
    if (to.isValid())
        req.query.addQueryItem(QStringLiteral("to"), to.toString(Qt::ISODate));
    req.query.addQueryItem(QStringLiteral("page"), QString::number(page));
    req.query.addQueryItem(QStringLiteral("pageSize"), QString::number(pageSize));
    req.auth = HttpClient::Auth::Token;
    _http->send(req, context, [done](const HttpOutcome& out) {
        QJsonObject body;
        if (auto f = check(out, body))
            return done(*f);
        const QJsonValue data = body.value(QLatin1String("data"));
        const QJsonValue list = data.toObject().value(QLatin1String("plans"));
        // data must be an object; an absent plans field reads as an empty page.
        if (!data.isObject() || !(list.isArray() || list.isUndefined()))
            return done(Failure{{}, QStringLiteral("计划数据格式错误"), 200});
        const QJsonObject d = data.toObject();
        FinishedPage pageOut;
        // Counts are clamped to 0..INT_MAX before narrowing to int.
        pageOut.total = int(std::clamp<qint64>(JsonRead::parsedInt(d.value(QLatin1String("total")), 0), 0, INT_MAX));
        pageOut.running = int(std::clamp<qint64>(JsonRead::parsedInt(d.value(QLatin1String("running")), 0), 0, INT_MAX));
        for (const QJsonValue& v : list.toArray()) {
            if (!v.isObject())
                return done(Failure{{}, QStringLiteral("计划数据格式错误"), 200});
            const QJsonObject o = v.toObject();
            FinishedPlan f{PlanRecord::fromJson(o), {}};
            f.finishedAt = QDateTime::fromString(JsonRead::text(o.value(QLatin1String("finishedAt"))), Qt::ISODateWithMs);
            if (!f.finishedAt.isValid()) // an undated plan counts from when it was made
                f.finishedAt = f.plan.createdAt;
            pageOut.plans << f;
        }
        done(pageOut);
    });
}
