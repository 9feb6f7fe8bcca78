/*
 * Keeps the selected lottery, its latest draw and the countdown to the next draw. The constructor
 * defers init to the event loop, and init loads the catalogue. The catalogue's first answer,
 * whether success or failure, starts the 30-second poll and the one-second tick. Polls and pushed
 * draws both land in _cache: updateFromCache reads it for the selected lottery, and
 * signalLotteryDraws reads it for every lottery. tick times catalogue retries and the chase, which
 * means quick polls after the countdown runs out, until the current issue changes or the tries are
 * used up.
 */
#include "lottery/lottery_provider.h"

#include "lottery/issue_calculator.h"
#include "net/json_read.h"
#include "platform/clock.h"
#include "platform/preferences.h"

#include <QDebug>

namespace {
const QString kLastLottery = QStringLiteral("last_lottery_type");
const QString kDefaultLottery = QStringLiteral("腾讯分分彩");

QString issueOf(const QJsonObject& draw) { return JsonRead::text(draw.value(QLatin1String("issue"))); }
} // namespace

LotteryProvider::LotteryProvider(ApiService* api, const Clock* clock, Preferences* prefs, QObject* parent)
    : QObject(parent), _api(api), _clock(clock), _prefs(prefs) {
    // Without prefs, the name set in the class definition stays selected.
    if (_prefs)
        _currentLotteryType = _prefs->getString(kLastLottery).value_or(kDefaultLottery);
    _fetchTimer.setInterval(kPollMs);
    _countdownTimer.setInterval(kTickMs);
    _countdownTimer.setTimerType(Qt::CoarseTimer);
    connect(&_fetchTimer, &QTimer::timeout, this, &LotteryProvider::fetchLatestData);
    connect(&_countdownTimer, &QTimer::timeout, this, &LotteryProvider::tick);
    // Deferred with a zero delay, so no request starts before the caller has connected to the
    // signals.
    QTimer::singleShot(0, this, &LotteryProvider::init);
}

LotteryProvider::~LotteryProvider() { dispose(); }

std::optional<LotteryMeta> LotteryProvider::currentMeta() const { return _api->metaByName(_currentLotteryType); }

int LotteryProvider::currentIntervalSeconds() const {
    const auto m = currentMeta();
    // The catalogue reader already turns intervals below 1 into 60.
    return m ? m->intervalSeconds : 60;
}

void LotteryProvider::init() { loadCatalogue(); }

void LotteryProvider::loadCatalogue() {
    // This flag is what stops tick and retryCatalogue from starting a second catalogue request
    // while this one is running.
    _catalogueInFlight = true;
    // The signal fires only on a real change, so the first load, which starts in Loading, does not
    // announce Loading again.
    if (_catalogueState != CatalogueState::Loading) {
        _catalogueState = CatalogueState::Loading;
        Q_EMIT catalogueStateChanged(_catalogueState);
    }
    _api->loadMeta(this, [this](const Result<QList<LotteryMeta>>& r) {
        _catalogueInFlight = false;
        if (!r)
            qDebug().noquote() << QStringLiteral("[Lottery] meta 加载失败: ") + r.failure().message;
        // The outcome follows whether the catalogue is loaded, not the result `r`.
        if (_api->catalogue().isLoaded()) {
            _catalogueState = CatalogueState::Loaded;
            _catalogueRetryMs = 0;
            applyCatalogue();
        } else {
            _catalogueState = CatalogueState::Failed;
            // The back-off waits grow as 2000, 4000, 8000, 16000, 32000 ms and are then capped at
            // 60000 ms.
            _catalogueRetryMs = _catalogueRetryMs == 0 ? kCatalogueRetryFirstMs
                                                       : qMin(_catalogueRetryMs * 2, kCatalogueRetryMaxMs);
            _nextCatalogueAttempt = _clock->now().addMSecs(_catalogueRetryMs);
            qDebug().noquote() << "[Lottery] meta retry in" << _catalogueRetryMs << "ms";
        }
        // Recomputed here because the interval of the selected lottery may only now be known from
        // the catalogue.
        calcCountdownFromOpenDate();
        Q_EMIT catalogueStateChanged(_catalogueState);
        Q_EMIT changed();
        // Runs on the first answer only, whether it succeeded or failed. The first poll runs at
        // once instead of after 30 seconds, and later retries skip this block.
        if (!_initialized) {
            _initialized = true;
            fetchLatestData();
            _fetchTimer.start();
            _countdownTimer.start();
        }
    });
}

void LotteryProvider::applyCatalogue() {
    if (!_api->metaByName(_currentLotteryType)) {
        // A remembered lottery the catalogue no longer has: back to the default, else the first kind.
        const QList<LotteryMeta>& list = _api->catalogue().orderedList();
        if (_api->metaByName(kDefaultLottery))
            _currentLotteryType = kDefaultLottery;
        else if (!list.isEmpty())
            _currentLotteryType = list.first().name;
    }
    // Draws polled while the catalogue was missing could not be matched to the lottery.
    updateFromCache(false);
}

void LotteryProvider::retryCatalogue() {
    // Repeated presses cannot stack requests, and a loaded catalogue is never requested again.
    if (_catalogueState == CatalogueState::Loaded || _catalogueInFlight)
        return;
    loadCatalogue();
}

void LotteryProvider::fetchLatestData() {
    // This is a counter rather than a flag because a chase poll and a timer poll can overlap. tick
    // waits for it to reach zero before the next chase poll.
    ++_pollsInFlight;
    _api->getLotteryData(this, [this](const Result<ApiService::DrawMap>& r) {
        --_pollsInFlight;
        if (r) {
            ApiService::DrawMap polled = r.value();
            // The unconfirmed pushed draws are merged in before the cache is replaced. Otherwise a
            // poll answered from older server data would take them back.
            keepPushedDraws(polled);
            _cache = std::move(polled);
            updateFromCache(true);
            signalLotteryDraws();
        } else {
            qDebug().noquote() << QStringLiteral("获取数据失败: ") + r.failure().message;
        }
        // This also runs after a failed poll, so a chase still ends after kChaseTries even if
        // every poll fails.
        settleChase();
        Q_EMIT changed();
    });
}

void LotteryProvider::settleChase() {
    // A chase ends when the issue differs from _chaseFrom or the tries reach kChaseTries.
    // Restarting the timer puts the next regular poll a full 30 seconds from now.
    if (!_chasing || (_currentIssue == _chaseFrom && _chaseTries < kChaseTries))
        return;
    if (_currentIssue == _chaseFrom)
        qDebug().noquote() << "[Lottery] no new draw after" << _chaseTries << "polls; back to the 30 s rhythm";
    _chasing = false;
    _fetchTimer.start();
}

void LotteryProvider::keepPushedDraws(ApiService::DrawMap& polled) {
    for (auto it = _pushedAhead.begin(); it != _pushedAhead.end();) {
        // operator[] inserts an empty list for a lottery the poll did not return, so that
        // lottery's pushed draws are still kept.
        QList<QJsonObject>& draws = polled[it.key()];
        const QString newest = draws.isEmpty() ? QString() : issueOf(draws.first());
        const LotteryMeta* meta = metaForCode(it.key());
        // Pushed draws are newest first; those the poll already has are dropped.
        QList<QJsonObject> ahead;
        for (const QJsonObject& d : std::as_const(*it))
            if (newest.isEmpty() || IssueCalculator::diffPeriods(newest, issueOf(d), meta ? meta->dailyPeriods : 0) > 0)
                ahead << d;
        // ahead is newest first and goes in front, so the merged list stays newest first.
        draws = ahead + draws;
        if (ahead.isEmpty())
            it = _pushedAhead.erase(it); // the poll has caught up
        else
            *it++ = ahead;
    }
}

const LotteryMeta* LotteryProvider::metaForCode(const QString& code) const {
    // Returns an address into the catalogue's list, found by a linear search on the code.
    for (const LotteryMeta& m : _api->catalogue().orderedList())
        if (m.lotteryCode == code)
            return &m;
    return nullptr;
}

void LotteryProvider::applyLiveDraw(const LotteryDrawEvent& e) {
    const LotteryMeta* meta = metaForCode(e.lotteryCode);
    // Without the catalogue no draw can be named or ordered; the first poll after it arrives
    // brings them all.
    if (!meta)
        return;
    const QList<QJsonObject> known = _cache.value(e.lotteryCode);
    const QString newest = known.isEmpty() ? QString() : issueOf(known.first());
    // A draw pushed twice changes nothing.
    if (newest == e.issue)
        return;
    // With no known draw, ahead is 0, which is not 1, so the first push for a lottery always asks
    // for a poll. An issue that does not parse also gives 0 and leads to a poll.
    const qint64 ahead = newest.isEmpty() ? 0 : IssueCalculator::diffPeriods(newest, e.issue, meta->dailyPeriods);
    if (ahead < 0)
        return; // older than what a poll already brought
    // A gap, such as newest serial 5 and pushed serial 8, would skip draws 6 and 7. The poll
    // brings them so that they are signalled too.
    if (ahead != 1) {
        qDebug().noquote() << "[Lottery] pushed draw" << e.lotteryCode << e.issue << "does not follow"
                           << (newest.isEmpty() ? QStringLiteral("----") : newest) << "; polling";
        fetchLatestData();
        return;
    }
    const QJsonObject draw{{QStringLiteral("issue"), e.issue},
                           {QStringLiteral("code"), e.code},
                           {QStringLiteral("open_date"), e.openDate}};
    // The draw goes into both maps: _pushedAhead guards it against a poll answered before the
    // push, and _cache serves readers now.
    _pushedAhead[e.lotteryCode].prepend(draw);
    _cache[e.lotteryCode].prepend(draw);
    updateFromCache(true);
    signalLotteryDraws();
    settleChase();
    Q_EMIT changed();
}

void LotteryProvider::startChase() {
    _chasing = true;
    _chaseFrom = _currentIssue;
    _chaseTries = 0;
    // The regular timer stops so that chase polls alone set the pace; settleChase restarts it.
    _fetchTimer.stop();
    chasePoll();
}

void LotteryProvider::chasePoll() {
    ++_chaseTries;
    // tick fires the next chase poll only after this time has passed and no poll is running.
    _nextChasePoll = _clock->now().addMSecs(kChaseMs);
    fetchLatestData();
}

void LotteryProvider::updateFromCache(bool signalNewDraw) {
    const auto code = _api->nameToCode(_currentLotteryType);
    // An unknown name, for example before the catalogue has loaded, leaves the shown draw
    // unchanged.
    if (!code)
        return;
    const auto it = _cache.constFind(*code);
    if (it == _cache.constEnd() || it->isEmpty())
        return;
    const QJsonObject& draw = it->first();
    const QJsonValue issueV = draw.value(QLatin1String("issue"));
    const QString issue = JsonRead::text(issueV, QStringLiteral("----"));
    const QString numbersText = JsonRead::text(draw.value(QLatin1String("code")));
    // The first draw ever seen, while the issue is still "----", does not count as new. This keeps
    // startup from signalling a draw that is already past.
    const bool isNew = issue != _currentIssue && _currentIssue != QLatin1String("----");
    _currentIssue = issue;
    // opendate is preferred here, and open_date is used only when opendate is absent or null.
    QString open = JsonRead::text(draw.value(QLatin1String("opendate")));
    if (open.isEmpty() && (draw.value(QLatin1String("opendate")).isUndefined() ||
                           draw.value(QLatin1String("opendate")).isNull()))
        open = JsonRead::text(draw.value(QLatin1String("open_date")));
    _latestOpenDate = open;
    _latestCode = numbersText;
    // An empty code keeps the previous numbers, while _latestCode becomes empty.
    if (!numbersText.isEmpty())
        _latestNumbers = parseDrawnNumbers(numbersText);
    calcCountdownFromOpenDate();
    // currentIssue is already updated, so overlapping polls cannot signal the same draw twice.
    if (signalNewDraw && isNew && !numbersText.isEmpty())
        Q_EMIT newDraw(issue, numbersText);
}

void LotteryProvider::signalLotteryDraws() {
    for (auto it = _cache.constBegin(); it != _cache.constEnd(); ++it) {
        const QList<QJsonObject>& draws = it.value();
        if (draws.isEmpty())
            continue;
        const QString newest = JsonRead::text(draws.first().value(QLatin1String("issue")));
        const auto seen = _lastSeenIssue.constFind(it.key());
        const bool first = seen == _lastSeenIssue.constEnd();
        const QString previous = first ? QString() : *seen;
        if (first) {
            _lastSeenIssue.insert(it.key(), newest); // the first sight of a lottery is its starting point
            continue;
        }
        if (newest == previous)
            continue;
        const LotteryMeta* meta = metaForCode(it.key());
        // Without the catalogue the draws wait: they are signalled once it names the lottery.
        if (!meta || meta->name.isEmpty())
            continue;
        const QString name = meta->name;
        // Recorded before signalling, so an overlapping poll cannot signal the same draws again.
        _lastSeenIssue.insert(it.key(), newest);
        // Everything newer than the last seen draw: a poll may span several draws.
        QList<QJsonObject> unseen;
        // The draws are newest first. Prepending until the previous issue is reached leaves unseen
        // oldest first: with previous 5 and draws 8, 7, 6, 5, the result is 6, 7, 8. If previous
        // is not in the list, every draw in the list is signalled.
        for (const QJsonObject& d : draws) {
            if (JsonRead::text(d.value(QLatin1String("issue"))) == previous)
                break;
            unseen.prepend(d);
        }
        for (const QJsonObject& d : std::as_const(unseen)) {
            const QString issue = JsonRead::text(d.value(QLatin1String("issue")));
            const QString code = JsonRead::text(d.value(QLatin1String("code")));
            // A draw without an issue or a code is not signalled, but it still counts as seen.
            if (!issue.isEmpty() && !code.isEmpty())
                Q_EMIT lotteryDraw(name, issue, code);
        }
    }
}

void LotteryProvider::changeLotteryType(const QString& name) {
    // The name is not checked against the catalogue; updateFromCache simply does nothing for an
    // unknown name.
    _currentLotteryType = name;
    if (_prefs)
        _prefs->setString(kLastLottery, name);
    // The other lottery has its own countdown; a chase for the old one means nothing now.
    if (_chasing) {
        _chasing = false;
        _fetchTimer.start();
    }
    // Passing false makes the other lottery's latest draw show up without a newDraw signal.
    updateFromCache(false);
    calcCountdownFromOpenDate();
    Q_EMIT changed();
}

void LotteryProvider::dispose() {
    _chasing = false;
    _fetchTimer.stop();
    _countdownTimer.stop();
}

void LotteryProvider::tick() {
    const QDateTime now = _clock->now();
    // A retry starts only after a failure, with no request running, once the back-off time has
    // been reached.
    if (_catalogueState == CatalogueState::Failed && !_catalogueInFlight && now >= _nextCatalogueAttempt)
        loadCatalogue();
    // due is taken before the recalculation, because the recalculation moves _drawDueAt on to the
    // next draw.
    const bool due = _drawDueAt.isValid() && now >= _drawDueAt;
    calcCountdownFromOpenDate();
    // Nothing to wait for while no draw of this lottery is known.
    if (due && !_chasing && _currentIssue != QLatin1String("----"))
        startChase();
    else if (_chasing && _pollsInFlight == 0 && now >= _nextChasePoll)
        chasePoll();
}

void LotteryProvider::calcCountdownFromOpenDate() {
    const QDateTime now = _clock->now();
    const int next = calcCountdown(_latestOpenDate, currentIntervalSeconds(), now);
    // Kept as an absolute time so that tick can compare it with the clock.
    _drawDueAt = now.addSecs(next);
    if (next == _countdown)
        return;
    _countdown = next;
    Q_EMIT countdownChanged(_countdown);
}

int LotteryProvider::calcCountdown(const QString& openDate, int interval, const QDateTime& now) {
    if (interval < 1)
        interval = 60;
    if (!openDate.isEmpty()) {
        QString iso = openDate.trimmed();
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        QDateTime open = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!open.isValid())
            return interval;
        const qint64 elapsed = open.msecsTo(now) / 1000; // truncated toward zero
        // With interval 60, an open time at t and now at t+150 s: elapsed is 150, periods is 3,
        // the next draw is at t+180, and 30 seconds remain. An open time in the future gives the
        // next draw at open time plus one interval.
        const qint64 periods = elapsed < 0 ? 1 : elapsed / interval + 1;
        const QDateTime next = open.addSecs(periods * interval);
        const qint64 remaining = now.msecsTo(next) / 1000;
        // Seconds are truncated, so a draw due in under one second returns the full interval
        // instead of 0.
        return remaining >= 1 ? int(remaining) : interval;
    }
    const int s = now.time().second();
    // Without an open time, the countdown aligns to the clock's seconds. With interval 60, second
    // 45 gives 15 and second 0 gives 60; with interval 30, second 45 also gives 15.
    const int r = interval - (((s % interval) + interval) % interval);
    return r < 1 ? interval : r;
}
