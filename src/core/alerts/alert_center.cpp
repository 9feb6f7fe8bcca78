/*
 * Turns plan store changes, draws and planner emissions into alerts through AlertRules, and passes
 * every batch to deliver. deliver drops keys already raised or recorded, stamps the time and the
 * quiet flag, records the newest alerts and notifies. follow connects the sources once, then loads
 * the logged-in account's planner subscriptions and the draw histories of the followed lotteries.
 * Histories arrive asynchronously and each new draw extends them. Every change of settings is
 * saved, and histories of lotteries no longer followed are dropped.
 */
#include "alerts/alert_center.h"

#include "accounts/auth_provider.h"
#include "alerts/alert_rules.h"
#include "lottery/lottery_provider.h"
#include "net/socket_service.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "plans/plan_provider.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "pool/verify_service.h"

#include <QDebug>

// The settings and the alert record are both read from prefs here, and the log keeps the pointer,
// so prefs must outlive the center.
AlertCenter::AlertCenter(Preferences* prefs, const Clock* clock, QObject* parent)
    : QObject(parent), _prefs(prefs), _clock(clock), _settings(AlertSettings::load(*prefs)), _log(prefs) {}

// Equal settings save nothing and emit no signal.
void AlertCenter::setSettings(const AlertSettings& s) {
    if (s == _settings)
        return;
    _settings = s;
    _settings.save(*_prefs);
    // Lotteries no longer followed lose their history; newly followed ones load theirs.
    for (auto it = _history.begin(); it != _history.end();)
        it = _settings.follows(it.key()) ? std::next(it) : _history.erase(it);
    // loadHistories skips lotteries whose history is already held, so only newly followed ones are
    // fetched.
    loadHistories();
    Q_EMIT settingsChanged();
}

void AlertCenter::clearLog() {
    _log.clear();
    Q_EMIT logChanged();
}

void AlertCenter::follow(const AlertSources& sources) {
    // The center counts as wired only once a lottery source has been given; a call without one
    // leaves this guard open.
    if (_sources.lottery)
        return;
    _sources = sources;
    if (PlanProvider* plans = sources.plans) {
        // The baseline is taken before connecting, so the first change is compared with the store
        // as it was when followed.
        _plans = AlertRules::planStates(plans->plans());
        connect(plans, &PlanProvider::changed, this, [this, plans] { plansChanged(plans->plans()); });
    }
    if (LotteryProvider* lottery = sources.lottery) {
        connect(lottery, &LotteryProvider::lotteryDraw, this, &AlertCenter::drawArrived);
        connect(lottery, &LotteryProvider::catalogueStateChanged, this, [this](LotteryProvider::CatalogueState state) {
            // Histories need the catalogue to turn names into codes, so they are asked for again
            // once it has loaded.
            if (state == LotteryProvider::CatalogueState::Loaded)
                loadHistories();
        });
    }
    if (PlannerProvider* planners = sources.planners) {
        connect(planners, &PlannerProvider::changed, this, [this, planners] {
            // Each planner in the new list has its subscription state reset from its own flag;
            // planners absent from the list keep whatever state they had.
            for (const Planner& p : planners->planners())
                setSubscribed(p, p.isSubscribed);
        });
    }
    if (sources.socket) {
        connect(sources.socket, &SocketService::onPlannerEmit, this, [this](const PlannerEmitEvent& e) {
            // Emissions of planners that are not subscribed are dropped before any parsing.
            if (!isSubscribed(e.plannerId))
                return;
            const auto emission = PlannerEmission::fromJson(e.emission);
            if (!emission)
                return;
            QString lottery = emission->lotteryCode;
            // The code is replaced by the catalogue's display name when one matches; otherwise the
            // code itself is shown.
            if (_sources.lottery) {
                for (const LotteryMeta& m : _sources.lottery->api()->catalogue().orderedList())
                    if (m.lotteryCode == emission->lotteryCode)
                        lottery = m.name;
            }
            plannerEmitted(e.plannerId, *emission, lottery);
        });
    }
    if (AuthProvider* auth = sources.auth) {
        // Another account subscribes to other planners.
        connect(auth, &AuthProvider::changed, this, [this, auth] {
            // Only a change in the logged-in state reloads subscriptions; other changes of the
            // provider leave them as they are.
            if (auth->isLoggedIn() != _loggedIn)
                loadSubscriptions();
        });
    }
    loadSubscriptions();
    loadHistories();
}

void AlertCenter::plansChanged(const QList<PlanRecord>& plans) {
    QList<AlertRules::PlanAlert> changes = AlertRules::planChanges(_plans, plans, _settings);
    QList<Alert> alerts;
    alerts.reserve(changes.size());
    for (AlertRules::PlanAlert& c : changes)
        alerts << std::move(c.alert);
    // Alerts were built in the same order as changes, so index i of alerts is index i of changes;
    // each plan pointer refers into plans, which lives for this synchronous call.
    deliver(std::move(alerts), [&](qsizetype i, Alert& a) { AlertRules::writeTexts(a, *changes[i].plan); });
    // The baseline is replaced after delivery, so the next change compares against this list.
    _plans = AlertRules::planStates(plans);
}

void AlertCenter::drawArrived(const QString& lottery, const QString& issue, const QString& code) {
    QList<Alert> alerts;
    // The every-draw alert does not depend on a loaded history.
    if (const auto a = AlertRules::drawAlert(lottery, issue, code, _settings))
        alerts << *a;
    if (auto it = _history.find(lottery); it != _history.end()) {
        QList<DrawRecord>& draws = *it;
        // A draw the history already holds (a poll and a push of the same draw) changes nothing.
        const bool known = std::any_of(draws.crbegin(), draws.crbegin() + qMin(qsizetype(8), draws.size()),
                                       [&](const DrawRecord& d) { return d.issue == issue; });
        // Only the last 8 draws are checked for the issue. A new draw goes on the end, because the
        // history is oldest first. With 1001 draws, the oldest one is dropped.
        if (!known) {
            draws.append(DrawRecord{issue, code, std::nullopt});
            if (draws.size() > kHistoryDraws)
                draws.remove(0, draws.size() - kHistoryDraws);
            // The omission rule runs only for a lottery whose history has loaded and only on a
            // draw it did not hold yet.
            alerts << AlertRules::omissionAlerts(lottery, draws, _settings);
        }
    }
    deliver(alerts);
}

void AlertCenter::setHistory(const QString& lottery, QList<DrawRecord> draws) {
    // Trimming from the front keeps the newest kHistoryDraws draws.
    if (draws.size() > kHistoryDraws)
        draws.remove(0, draws.size() - kHistoryDraws);
    // A history given again replaces the earlier one.
    _history.insert(lottery, std::move(draws));
}

void AlertCenter::setSubscribed(const Planner& planner, bool subscribed) {
    // Inserting again replaces the stored planner, so a changed name is used from then on.
    if (subscribed)
        _subscribed.insert(planner.id, planner);
    else
        _subscribed.remove(planner.id);
}

std::optional<Planner> AlertCenter::subscribedPlanner(qint64 plannerId) const {
    if (const auto it = _subscribed.constFind(plannerId); it != _subscribed.constEnd())
        return *it;
    return std::nullopt;
}

void AlertCenter::plannerEmitted(qint64 plannerId, const PlannerEmission& emission, const QString& lottery) {
    const auto planner = subscribedPlanner(plannerId);
    // The subscription is checked here as well, because this feed can be called directly.
    if (!planner)
        return;
    if (const auto a = AlertRules::plannerAlert(plannerId, planner->name, lottery, emission, _settings))
        deliver({*a});
}

void AlertCenter::deliver(QList<Alert> alerts, const std::function<void(qsizetype, Alert&)>& writeTexts) {
    // A draw can decide thousands of plans at once. The record keeps the newest of them and is
    // written once; past a few alerts the desktop gets one summary rather than a stream of
    // notifications; texts are written only for what is recorded.
    QList<qsizetype> fresh;
    // Keys already in the record are skipped, so alerts are not raised again after a restart.
    // _raised also covers keys the record has since dropped for capacity. A key repeated within
    // one batch is raised only the first time.
    for (qsizetype i = 0; i < alerts.size(); ++i) {
        const QString& key = alerts[i].key;
        if (_raised.contains(key) || _log.contains(key))
            continue;
        _raised.insert(key);
        fresh << i;
    }
    // A batch with nothing new writes nothing and emits nothing.
    if (fresh.isEmpty())
        return;
    const QDateTime now = _clock->now();
    // One quiet decision, from the clock's time of day, applies to the whole batch.
    const bool quiet = _settings.isQuiet(now.time());
    QList<Alert> recorded;
    // Only the last kCapacity fresh alerts are recorded, because the log takes the last given as
    // newest; with 250 fresh, k starts at 50 and 200 are recorded.
    for (qsizetype k = std::max<qsizetype>(0, fresh.size() - AlertLog::kCapacity); k < fresh.size(); ++k) {
        Alert& a = alerts[fresh[k]];
        // Texts are written before recording, so the log and the notifications both carry them;
        // fresh alerts outside the recorded range never get texts.
        if (writeTexts)
            writeTexts(fresh[k], a);
        a.at = now;
        a.silenced = quiet;
        recorded << a;
    }
    // The whole batch goes to the log in one call, so the record is saved once.
    _log.add(recorded);
    if (_notifier && !quiet) {
        // The count of all fresh alerts decides this, not the count recorded.
        if (fresh.size() <= AlertRules::kMostNotifiedEach) {
            for (const Alert& a : std::as_const(recorded))
                _notifier->notify(a);
        } else {
            QList<Alert> all;
            all.reserve(fresh.size());
            for (const qsizetype i : std::as_const(fresh))
                all << std::move(alerts[i]);
            // The summary is built from every fresh alert, recorded or not, and is only notified,
            // never added to the log.
            Alert s = AlertRules::summary(all);
            s.at = now;
            _notifier->notify(s);
        }
    }
    // Emitted in quiet hours too, since the record changed.
    Q_EMIT logChanged();
}

void AlertCenter::loadHistories() {
    if (!_sources.history || !_sources.lottery)
        return;
    const ApiService* api = _sources.lottery->api();
    for (const QString& name : std::as_const(_settings.followedLotteries)) {
        const auto code = api->nameToCode(name);
        // A name the catalogue cannot turn into a code is skipped here and tried again once the
        // catalogue has loaded.
        if (!code || _history.contains(name))
            continue;
        _sources.history->fetchHistory(*code, kHistoryDraws, this, [this, name](const Result<QList<DrawRecord>>& r) {
            if (!r) {
                qDebug().noquote() << "[Alerts] history of" << name << "failed:" << r.failure().message;
                return;
            }
            // Settings may change while the fetch is pending, so the reply is kept only if the
            // lottery is still followed and no history has been set meanwhile.
            if (_settings.follows(name) && !_history.contains(name))
                setHistory(name, r.value());
        });
    }
}

void AlertCenter::loadSubscriptions() {
    if (!_sources.plannerService || !_sources.auth)
        return;
    // Stored so the auth change handler can tell when the logged-in state has flipped.
    _loggedIn = _sources.auth->isLoggedIn();
    // Cleared before the fetch, so no emission raises an alert between the reload and its reply,
    // or at all when logged out.
    _subscribed.clear();
    if (!_loggedIn)
        return;
    _sources.plannerService->list(QString(), QString(), true, this, [this](const Result<QList<Planner>>& r) {
        if (!r) {
            qDebug().noquote() << "[Alerts] subscriptions failed:" << r.failure().message;
            return;
        }
        // The reply adds to the set and does not clear it.
        for (const Planner& p : r.value())
            setSubscribed(p, true);
    });
}
