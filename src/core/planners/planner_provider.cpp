/*
 * Keeps the planner list for the current mode (a lottery and play-type filter, favourites, or AI
 * planners) in step with the server. refresh() fetches through PlannerService and only its newest
 * request may write; handleEmit and handleVerified patch the held planners from socket events
 * between fetches. Each mode change clears the list, emits changed() and refetches, while socket
 * bursts go through scheduleNotify so changed() fires once per debounce window. Verification
 * events pass a per-planner duplicate check in _verifiedProgress before they touch colours or
 * stats.
 */
#include "planners/planner_provider.h"

#include "net/json_read.h"
#include "net/socket_service.h"
#include "planners/planner_service.h"
#include "platform/clock.h"

#include <limits>

PlannerProvider::PlannerProvider(PlannerService* service, SocketService* socket, const Clock* clock, QObject* parent)
    : QObject(parent), _service(service), _socket(socket), _clock(clock) {
    _autoRefreshTimer.setInterval(kRefreshMs);
    connect(&_autoRefreshTimer, &QTimer::timeout, this, &PlannerProvider::refresh);
    _notifyTimer.setSingleShot(true);
    _notifyTimer.setInterval(kNotifyDebounceMs);
    // The flag is cleared before emitting, so events handled during the signal open a fresh
    // window.
    connect(&_notifyTimer, &QTimer::timeout, this, [this] {
        if (_notifyPending) {
            _notifyPending = false;
            Q_EMIT changed();
        }
    });
    // Without a socket only refreshes update the list; the connections are kept so dispose() can
    // cut them.
    if (_socket) {
        _feeds << connect(_socket, &SocketService::onPlannerEmit, this, &PlannerProvider::handleEmit);
        _feeds << connect(_socket, &SocketService::onPlannerVerified, this, &PlannerProvider::handleVerified);
    }
}

PlannerProvider::~PlannerProvider() { dispose(); }

// After this no timer or socket event reaches the object; since _feeds is emptied, a second call
// just stops the stopped timers.
void PlannerProvider::dispose() {
    _autoRefreshTimer.stop();
    _notifyTimer.stop();
    for (const auto& c : std::as_const(_feeds))
        disconnect(c);
    _feeds.clear();
}

// The pointer goes into _planners and is only good until that list is next replaced or cleared.
Planner* PlannerProvider::find(qint64 id) {
    for (Planner& p : _planners)
        if (p.id == id)
            return &p;
    return nullptr;
}

std::optional<Planner> PlannerProvider::plannerById(qint64 id) const {
    for (const Planner& p : _planners)
        if (p.id == id)
            return p;
    return std::nullopt;
}

void PlannerProvider::setFilter(const QString& code, const QString& type) {
    // Nothing happens only when the same code and type are asked for while already in filter mode;
    // leaving favourites or AI mode with the same filter still refetches.
    const bool changedFilter = !(_lotteryCode == code && _playType == type && !_isMyFavorites && !_isAiMode);
    _lotteryCode = code;
    _playType = type;
    _isMyFavorites = false;
    _isAiMode = false;
    if (!changedFilter)
        return;
    // Joins the lottery's room for its live events, and clears and announces the list before
    // fetching so planners of the previous selection are not shown meanwhile.
    if (_socket)
        _socket->joinLottery(code);
    _planners.clear();
    Q_EMIT changed();
    refresh();
}

void PlannerProvider::refresh() {
    // With no mode and no filter there is nothing to ask for; a filter set to empty strings still
    // fetches.
    if (!_isMyFavorites && !_isAiMode && !_lotteryCode && !_playType)
        return;
    _isLoading = true;
    _error.reset();
    Q_EMIT changed();
    // The mode is captured now because it may change before the answer arrives; favourites and AI
    // mode send no code or type.
    const bool ai = _isAiMode;
    const bool favorites = _isMyFavorites;
    const QString code = favorites || ai ? QString() : _lotteryCode.value_or(QString());
    const QString type = favorites || ai ? QString() : _playType.value_or(QString());
    // Only the newest request may write: an older answer (another mode or filter) that
    // arrives late must neither replace the list nor end the loading state.
    const quint64 serial = ++_refreshSerial;
    _service->list(code, type, favorites, this, [this, ai, serial](const Result<QList<Planner>>& r) {
        if (serial != _refreshSerial)
            return;
        if (r) {
            QList<Planner> list = r.value();
            // AI mode asks without a filter, so non-AI planners are dropped here.
            if (ai)
                list.removeIf([](const Planner& p) { return !p.isAi(); });
            _planners = list;
        } else if (r.failure().is(PlannerService::failureType())) {
            _error = r.failure().message;
        } else {
            _error = QStringLiteral("加载失败: ") + r.failure().message;
        }
        _isLoading = false;
        Q_EMIT changed();
    });
}

void PlannerProvider::startAutoRefresh() { _autoRefreshTimer.start(); }

// Unlike enterMyFavorites, entering AI mode again still clears and refetches.
void PlannerProvider::enterAiMode() {
    _isAiMode = true;
    _isMyFavorites = false;
    _lotteryCode.reset();
    _playType.reset();
    _planners.clear();
    Q_EMIT changed();
    refresh();
}

void PlannerProvider::enterMyFavorites() {
    if (_isMyFavorites)
        return;
    _isMyFavorites = true;
    _lotteryCode.reset();
    _playType.reset();
    _isAiMode = false;
    _planners.clear();
    Q_EMIT changed();
    refresh();
}

void PlannerProvider::subscribe(qint64 id, std::function<void(bool, const QString&)> done) {
    setSubscribed(id, true, std::move(done));
}

void PlannerProvider::unsubscribe(qint64 id, std::function<void(bool, const QString&)> done) {
    setSubscribed(id, false, std::move(done));
}

void PlannerProvider::setSubscribed(qint64 id, bool subscribed, std::function<void(bool, const QString&)> done) {
    // On success the socket joins or leaves the planner's room and the flag is set if the planner
    // is listed. A server failure sets error(); a transport failure reaches only `done`.
    auto finish = [this, id, subscribed, done](const VoidResult& r) {
        if (r) {
            if (_socket) {
                if (subscribed)
                    _socket->subscribePlanner(id);
                else
                    _socket->unsubscribePlanner(id);
            }
            if (Planner* p = find(id))
                p->isSubscribed = subscribed;
            Q_EMIT changed();
        } else if (r.failure().is(PlannerService::failureType())) {
            _error = r.failure().message;
            Q_EMIT changed();
        }
        if (done)
            done(r.ok(), r ? QString() : r.failure().message);
    };
    if (subscribed)
        _service->subscribe(id, this, finish);
    else
        _service->unsubscribe(id, this, finish);
}

void PlannerProvider::toggleShowOnlySubscribed() {
    _showOnlySubscribed = !_showOnlySubscribed;
    Q_EMIT changed();
}

QList<Planner> PlannerProvider::filteredPlanners() const {
    QList<Planner> out;
    for (const Planner& p : _planners) {
        // Subscribed-only takes precedence over AI mode; otherwise AI mode shows AI planners only.
        if (_showOnlySubscribed ? p.isSubscribed : (!_isAiMode || p.isAi()))
            out << p;
    }
    return out;
}

void PlannerProvider::handleEmit(const PlannerEmitEvent& e) {
    // Events without a lottery are dropped, and in filter mode so are other lotteries'; favourites
    // and AI mode have no code set and accept any.
    const QJsonValue lotteryV = e.emission.value(QLatin1String("lotteryCode"));
    if (lotteryV.isUndefined() || lotteryV.isNull())
        return;
    const QString lottery = JsonRead::text(lotteryV);
    if (!_isMyFavorites && _lotteryCode && *_lotteryCode != lottery)
        return;
    // Only planners already listed are patched; an unparsable emission is ignored.
    Planner* p = find(e.plannerId);
    if (!p)
        return;
    const auto emission = PlannerEmission::fromJson(e.emission);
    if (!emission)
        return;
    p->colorState = PlannerColorState::red;
    p->latestEmission = emission;
    // Without a timestamp the emission is dated by the injected clock.
    p->lastEmitAt = emission->emittedAt ? *emission->emittedAt : _clock->now();
    p->lastEmitLottery = emission->lotteryCode;
    p->lastEmitIssue = emission->startIssue;
    // changed() is debounced, but emissionArrived goes out at once for each event.
    scheduleNotify();
    Q_EMIT emissionArrived(e.plannerId, *emission);
}

void PlannerProvider::handleVerified(const PlannerVerifiedEvent& e) {
    if (!_isMyFavorites && _lotteryCode && *_lotteryCode != e.lotteryCode)
        return;
    Planner* p = find(e.plannerId);
    if (!p || !p->latestEmission)
        return;
    // The server may repeat an event (reconnects, several rooms) and events may arrive out of
    // order; only news about an emission counts. Counted twice, the provisional figures would
    // run ahead of the server's, past 100 %; applied late, a won emission would show as running.
    const qint64 emissionId = e.emissionId != 0 ? e.emissionId : p->latestEmission->id;
    if (!advanceVerified(e.plannerId, emissionId, progressOf(e)))
        return;
    // Only the latest emission sets the colour: settled is green, running is red in its first
    // period and yellow after.
    if (emissionId == p->latestEmission->id) {
        if (e.status == QLatin1String("inProgress"))
            p->colorState = e.currentPeriodIndex > 1 ? PlannerColorState::yellow : PlannerColorState::red;
        else
            p->colorState = PlannerColorState::green;
        p->latestEmission->status = e.status;
        p->latestEmission->currentPeriodIndex = e.currentPeriodIndex;
        p->latestEmission->winAtPeriod = e.winAtPeriod;
    }
    PlannerEmission verified;
    verified.id = emissionId;
    verified.status = e.status;
    verified.currentPeriodIndex = e.currentPeriodIndex;
    verified.winAtPeriod = e.winAtPeriod;
    Q_EMIT emissionArrived(e.plannerId, verified);
    // Provisional figures until the next refresh brings the server's.
    PlannerStats& s = p->stats;
    // A hit needs both the hit flag and a win. If the hit matches the current streak's kind the
    // streak grows, else it restarts at 1. With 4 hits of 10 emits, a hit gives 5/10 = 0.5;
    // totalEmit below 1 gives 0 instead of dividing by zero.
    const bool won = e.status == QLatin1String("win");
    const bool hit = e.isHit && won;
    if (hit)
        ++s.totalHit;
    s.currentStreak = hit == s.currentStreakIsHit ? s.currentStreak + 1 : 1;
    s.currentStreakIsHit = won;
    s.hitRate = s.totalEmit < 1 ? 0.0 : double(s.totalHit) / double(s.totalEmit);
    scheduleNotify();
}

// Periods below 1 count as 1; a settled emission gets the int maximum, so no later running event
// for it is news.
int PlannerProvider::progressOf(const PlannerVerifiedEvent& e) {
    // A settled emission is past every period it could still be running in.
    if (e.status != QLatin1String("inProgress"))
        return std::numeric_limits<int>::max();
    return std::max(e.currentPeriodIndex, 1);
}

// Known ids are ordered by value. A known emission is news only with more progress, e.g. period 3
// after period 2. With 16 remembered, an unknown id below the smallest is ignored; a newer one is
// kept and the smallest evicted, so 101..116 plus 117 leaves 102..117.
bool PlannerProvider::advanceVerified(qint64 plannerId, qint64 emissionId, int progress) {
    QMap<qint64, int>& known = _verifiedProgress[plannerId];
    const auto it = known.constFind(emissionId);
    if (it != known.constEnd()) {
        if (*it >= progress)
            return false;
    } else if (known.size() >= kKnownEmissions && emissionId < known.firstKey()) {
        return false; // older than every emission still remembered
    }
    known.insert(emissionId, progress);
    while (known.size() > kKnownEmissions)
        known.erase(known.begin());
    return true;
}

// The first event of a burst starts the clock, and each event restarts the timer with the smaller
// of 200 ms and what is left of 1000 ms: an event at 50 ms waits 200, one at 900 ms waits 100.
void PlannerProvider::scheduleNotify() {
    if (!_notifyPending) {
        _notifyPending = true;
        _pendingSince.start();
    }
    // One notification 200 ms after the last event, but a steady stream still repaints: the
    // wait never grows past the maximum.
    const qint64 left = kNotifyMaxWaitMs - _pendingSince.elapsed();
    _notifyTimer.start(int(std::clamp<qint64>(left, 0, kNotifyDebounceMs)));
}
