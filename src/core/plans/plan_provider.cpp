/*
 * Holds the signed-in account's manual plans for every (lottery, play type) view in one list,
 * `_plans`, kept in creation order. Refresh loads a view through PlanService::list and merges it
 * in; submitPlan and clearAll change the list first and roll back when the service reports a
 * failure. onNewDraw judges running plans of the drawn lottery, and the text methods render plans
 * with the current template. Callbacks check `_generation` so answers for a previous account are
 * dropped, and `_clock` orders list requests against submit confirmations so a refresh does not
 * discard a newer local plan. `changed()` is emitted after each visible change.
 */
#include "plans/plan_provider.h"

#include "util/text_numbers.h"

#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"
#include "lottery/lottery_meta.h"
#include "plans/plan_service.h"
#include "plans/plan_template.h"
#include "plans/play_types.h"

#include <QDebug>
#include <algorithm>
#include <iterator>
#include <cmath>

namespace {


} // namespace

// Holds the default template until followTemplates hands the choice over to a template store.
PlanProvider::PlanProvider(PlanService* service, const LotteryCatalogue* catalogue, QObject* parent)
    : QObject(parent), _service(service), _catalogue(catalogue),
      _template(std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate())) {}

// While a store is followed its current template wins; otherwise the one from setTemplate or the
// default is used.
TemplatePtr PlanProvider::planTemplate() const { return _templates ? _templates->currentTemplate() : _template; }

// Only the old store's connections to this object are removed. Passing nullptr stops following and
// falls back to `_template`. The emit lets listeners rebuild their texts with the new template.
void PlanProvider::followTemplates(TemplateProvider* templates) {
    if (_templates)
        disconnect(_templates, nullptr, this, nullptr);
    _templates = templates;
    if (_templates)
        connect(_templates, &TemplateProvider::changed, this, &PlanProvider::changed);
    Q_EMIT changed();
}

// Nothing is fetched here; because `_loadedKeys` and `_loading` are emptied, the next ensureLoaded
// fetches again. `_clock` is not reset, so it keeps increasing across accounts.
void PlanProvider::setAccount(const QString& accountKey) {
    if (accountKey == _account)
        return;
    _account = accountKey;
    ++_generation;
    _plans.clear();
    _loadedKeys.clear();
    _loading.clear();
    _submitting.clear();
    _confirmedAt.clear();
    _lastError.reset();
    Q_EMIT changed();
}

void PlanProvider::notifyListeners() { Q_EMIT changed(); }

// For example, lottery "A" and play type "B" give "A|B", the key used in `_loadedKeys` and
// `_loading`.
QString PlanProvider::planKey(const QString& lottery, const QString& playType) {
    return lottery + QLatin1Char('|') + playType;
}

// Returns copies in `_plans` order, which is creation order.
QList<PlanRecord> PlanProvider::currentPlans() const {
    QList<PlanRecord> out;
    for (const PlanRecord& p : _plans)
        if (p.playType == _currentPlayType && p.lotteryType == _currentLotteryType)
            out << p;
    return out;
}

// Listeners see the new view first; its plans are fetched only if the view was never loaded and is
// not loading.
void PlanProvider::setCurrentLotteryType(const QString& name) {
    if (name == _currentLotteryType)
        return;
    _currentLotteryType = name;
    Q_EMIT changed();
    ensureLoaded(_currentLotteryType, _currentPlayType);
}

void PlanProvider::setCurrentPlayType(const QString& playType) {
    if (playType == _currentPlayType)
        return;
    _currentPlayType = playType;
    Q_EMIT changed();
    ensureLoaded(_currentLotteryType, _currentPlayType);
}

void PlanProvider::ensureCurrentLoaded() { ensureLoaded(_currentLotteryType, _currentPlayType); }

// A view already loaded or still in flight is not fetched again. refresh itself always sends a
// request.
void PlanProvider::ensureLoaded(const QString& lottery, const QString& playType) {
    const QString key = planKey(lottery, playType);
    if (!_loadedKeys.contains(key) && !_loading.contains(key))
        refresh(lottery, playType);
}

// Stable, so plans with equal creation times keep their current relative order.
void PlanProvider::sortByCreated() {
    std::stable_sort(_plans.begin(), _plans.end(),
                     [](const PlanRecord& a, const PlanRecord& b) { return a.createdAt < b.createdAt; });
}

// `sentAt` marks this request on the shared clock, so confirmations that arrive later can be told
// apart from earlier ones.
void PlanProvider::refresh(const QString& lottery, const QString& playType) {
    const QString key = planKey(lottery, playType);
    _lastError.reset();
    _loading.insert(key);
    Q_EMIT changed();
    const quint64 generation = _generation;
    const quint64 sentAt = ++_clock;
    _service->list(lottery, playType, this,
                   [this, lottery, playType, key, generation, sentAt](Result<QList<PlanRecord>> r) {
        if (generation != _generation)
            return; // loaded for the previous account
        // Removed on failure too; the key is then not in `_loadedKeys`, so the next ensureLoaded
        // retries.
        _loading.remove(key);
        if (r) {
            // A plan whose submission is in flight, or was confirmed only after this list was
            // asked for, may be missing from it: keep the local record and its verification state.
            QSet<QString> kept;
            // Drops the view's local records except protected ones. For example, a plan confirmed
            // at clock 7 survives a list sent at 5. One confirmed at 3 is replaced by the list's
            // copy, which should already contain it.
            _plans.removeIf([&](const PlanRecord& p) {
                if (p.lotteryType != lottery || p.playType != playType)
                    return false;
                if (_submitting.contains(p.id) || _confirmedAt.value(p.id, 0) > sentAt) {
                    kept.insert(p.id);
                    return false;
                }
                return true;
            });
            QList<PlanRecord> loaded = std::move(r.value());
            if (!kept.isEmpty())
                loaded.removeIf([&](const PlanRecord& p) { return kept.contains(p.id); });
            mergeByCreated(std::move(loaded));
            _loadedKeys.insert(key);
        } else if (r.failure().is(PlanService::failureType())) {
            _lastError = r.failure().message;
            qDebug().noquote() << QStringLiteral("[PlanProvider] refresh failed: ") + r.failure().message;
        } else {
            _lastError = QStringLiteral("加载计划失败: ") + r.failure().message;
            qDebug().noquote() << QStringLiteral("[PlanProvider] ") + *_lastError;
        }
        Q_EMIT changed();
    });
}

// Both lists are sorted by createdAt before merging; each is only re-sorted when it is out of
// order. An order can break, for example, after submitPlan appends a plan at the end.
void PlanProvider::mergeByCreated(QList<PlanRecord> loaded) {
    // Both lists are in creation order as a rule (the server sends them so): merging them moves
    // each record once, where sorting the joined list of 100000 plans would move them many times.
    const auto byCreated = [](const PlanRecord& a, const PlanRecord& b) { return a.createdAt < b.createdAt; };
    if (!std::is_sorted(loaded.cbegin(), loaded.cend(), byCreated))
        std::stable_sort(loaded.begin(), loaded.end(), byCreated);
    if (_plans.isEmpty()) {
        _plans = std::move(loaded);
        return;
    }
    if (!std::is_sorted(_plans.cbegin(), _plans.cend(), byCreated))
        sortByCreated();
    QList<PlanRecord> merged;
    merged.reserve(_plans.size() + loaded.size());
    // The store's own before loaded ones of the same time, as a stable sort of both would have it.
    std::merge(std::make_move_iterator(_plans.begin()), std::make_move_iterator(_plans.end()),
               std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()),
               std::back_inserter(merged), byCreated);
    _plans = std::move(merged);
}

// Shown immediately, before the server answers. `_submitting` protects the record from being
// dropped by a refresh that completes before the submission.
void PlanProvider::submitPlan(const PlanRecord& plan) {
    _plans.append(plan);
    _submitting.insert(plan.id);
    Q_EMIT changed();
    syncSubmit(plan);
}

// Only the id is captured; the record itself is looked up again when the answer arrives.
void PlanProvider::syncSubmit(const PlanRecord& plan) {
    const QString localId = plan.id;
    const quint64 generation = _generation;
    _service->submit(plan, this, [this, localId, generation](const Result<QString>& r) {
        if (generation != _generation)
            return; // submitted by the previous account
        _submitting.remove(localId);
        if (r) {
            // An empty server id means the local id stands.
            const QString serverId = r.value().isEmpty() ? localId : r.value();
            // A tick later than any list already sent, so refresh keeps this record against those
            // lists.
            _confirmedAt.insert(serverId, ++_clock);
            if (serverId == localId)
                return;
            // The record may already be gone, for example after clearAll.
            const auto local = std::find_if(_plans.cbegin(), _plans.cend(), [&](const PlanRecord& p) { return p.id == localId; });
            if (local == _plans.cend())
                return;
            // The record as it is now, so draws verified meanwhile are kept.
            const qsizetype at = local - _plans.cbegin();
            // Renamed in place, so results verified while waiting are kept.
            _plans[at].id = serverId;
            // A load that finished first may already hold the server's copy.
            for (qsizetype i = _plans.size() - 1; i >= 0; --i)
                if (i != at && _plans[i].id == serverId)
                    _plans.removeAt(i);
            Q_EMIT changed();
            return;
        }
        // On failure the optimistic record is removed and the error is kept for display.
        if (r.failure().is(PlanService::failureType())) {
            _lastError = r.failure().message;
            qDebug().noquote() << QStringLiteral("[PlanProvider] submit failed: ") + r.failure().message;
        } else {
            _lastError = QStringLiteral("提交失败: ") + r.failure().message;
            qDebug().noquote() << QStringLiteral("[PlanProvider] ") + *_lastError;
        }
        _plans.removeIf([&](const PlanRecord& p) { return p.id == localId; });
        Q_EMIT changed();
    });
}

// The removed plans are copied first so syncClear can restore them. An empty view sends no
// request.
void PlanProvider::clearAll() {
    const QList<PlanRecord> removed = currentPlans();
    if (removed.isEmpty())
        return;
    const QString lottery = _currentLotteryType, playType = _currentPlayType;
    _plans.removeIf([&](const PlanRecord& p) { return p.lotteryType == lottery && p.playType == playType; });
    Q_EMIT changed();
    syncClear(lottery, playType, removed);
}

void PlanProvider::syncClear(const QString& lottery, const QString& playType, const QList<PlanRecord>& removed) {
    const quint64 generation = _generation;
    _service->clear(lottery, playType, this, [this, removed, generation](const VoidResult& r) {
        // Only failures of the service's own type roll back. Success, other failures and answers
        // for a previous account leave the list as it is.
        if (r || !r.failure().is(PlanService::failureType()) || generation != _generation)
            return;
        _lastError = r.failure().message;
        // Restored records go back into creation order by sorting the whole list.
        _plans.append(removed);
        sortByCreated();
        Q_EMIT changed();
    });
}

// A draw missing its lottery, issue or code is ignored.
void PlanProvider::onNewDraw(const QString& lottery, const QString& issue, const QString& code) {
    if (lottery.isEmpty() || issue.isEmpty() || code.isEmpty())
        return;
    const QList<int> digits = parseDrawnNumbers(code);
    // The draw's issue is read once; each plan keeps its own issues read (PlanRecord::prepare).
    const std::optional<IssueParts> drawnParts = IssueCalculator::parse(issue);
    const std::optional<IssuePoint> drawn =
        drawnParts ? std::optional(IssuePoint{drawnParts->date.toJulianDay(), drawnParts->serial}) : std::nullopt;
    // A missing or non-positive count falls back to 1440 issues per day.
    const qint64 perDay = IssueCalculator::getMaxPerDay(lottery, _catalogue);
    // Unparsable issues give a difference of 0, as the issue arithmetic defines.
    auto diff = [perDay = perDay < 1 ? 1440 : perDay](const std::optional<IssuePoint>& a,
                                                     const std::optional<IssuePoint>& b) -> qint64 {
        // Measures issues between two points. For example, with 1440 per day, day D serial 1438 to
        // day D+1 serial 2 gives 1440 + 2 - 1438 = 4, so that draw is period 5.
        return a && b ? perDay * (b->day - a->day) + b->serial - a->serial : 0;
    };
    bool changedAny = false;
    for (PlanRecord& plan : _plans) {
        // Lotteries share issue numbers: another lottery's digits must never judge this plan.
        if (plan.status != QLatin1String("inProgress") || plan.lotteryType != lottery)
            continue;
        const PlanRecord::Prepared& known = plan.prepare();
        const qint64 fromStart = diff(known.start, drawn);
        // The draw must fall on or between the plan's start and end issues.
        if (fromStart < 0 || diff(drawn, known.end) < 0)
            continue; // outside the plan's issues
        const qint64 period = fromStart + 1;
        if (period < 1 || period > plan.totalPeriods)
            continue;
        // An issue already recorded is skipped, so a repeated draw notice does not count twice.
        if (std::any_of(plan.periodResults.begin(), plan.periodResults.end(),
                        [&](const PeriodResult& r) { return r.issue == issue; }))
            continue;
        const bool hit = plan.checkHit(digits);
        // The multiplier is the one for this period of the plan's schedule.
        const int m = known.multiplierAt(int(period));
        plan.periodResults.append(PeriodResult{issue, code, hit, m});
        plan.currentPeriodIndex = int(period);
        // A hit ends the plan as won. A miss advances to the next period, or ends the plan as lost
        // when this was the last period.
        if (hit) {
            plan.status = QStringLiteral("win");
            plan.winAtPeriod = int(period);
            plan.winCode = code;
        } else if (period < plan.totalPeriods) {
            plan.currentPeriodIndex = int(period) + 1;
        } else {
            plan.status = QStringLiteral("lose");
        }
        changedAny = true;
    }
    // One signal for the whole draw, however many plans changed.
    if (changedAny)
        Q_EMIT changed();
}

namespace {

// The serial after the last dash, when it is all digits; else the issue as it is.
QStringView shortIssueView(QStringView issue) {
    // For example, "A-0123" gives "0123". "0123" with no dash, "A-" with nothing after it, and
    // "A-12B" are all returned unchanged.
    qsizetype i = issue.size();
    while (i > 0 && issue[i - 1] >= u'0' && issue[i - 1] <= u'9')
        --i;
    if (i == issue.size() || i == 0 || issue[i - 1] != u'-')
        return issue;
    return issue.mid(i);
}

// Digits straight into the text, without a string of their own.
void appendNumber(QString& out, qint64 v) {
    // Digits are written from the end of the buffer: 19 digits plus a sign fit. For example, -45
    // writes '5', '4', '-' and appends "-45".
    char16_t buf[24];
    int n = 0;
    const bool negative = v < 0;
    // Unsigned negation also handles the smallest qint64, whose positive value does not fit in a
    // qint64.
    quint64 u = negative ? 0 - quint64(v) : quint64(v);
    do {
        buf[23 - n++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        buf[23 - n++] = u'-';
    out.append(QStringView(buf + 24 - n, n));
}

} // namespace

// When nothing is cut, the original string is returned and its buffer is shared.
QString PlanProvider::shortIssue(const QString& issue) {
    const QStringView v = shortIssueView(issue);
    return v.size() == issue.size() ? issue : v.toString();
}

// Writes the signature, the short issue range, play type, period and bet counts, then a status
// part that depends on the plan's state.
void PlanProvider::appendPlanText(QString& out, const PlanRecord& plan, const PlanTemplate& t) {
    // Written straight into `out`: the text panel writes one line per plan on every draw.
    out += t.signature + QLatin1Char(' ') + shortIssueView(plan.startIssue) + QLatin1Char('-') +
           shortIssueView(plan.endIssue) + QStringLiteral("期 [直选] ") + plan.playType + QLatin1Char(' ');
    appendNumber(out, plan.totalPeriods);
    out += QStringLiteral("期 ");
    appendNumber(out, plan.totalBets);
    out += QStringLiteral("注 ");
    if (plan.status == QLatin1String("win")) {
        out += t.textWin + QLatin1Char('(');
        appendNumber(out, plan.winAtPeriod);
        out += QLatin1Char(')');
        if (t.showWinPosition) {
            const QStringList names = plan.getHitPositionNames();
            if (!names.isEmpty())
                out += QLatin1Char('(') + names.join(QLatin1Char('|')) + QLatin1Char(')');
        }
    } else if (plan.status == QLatin1String("lose")) {
        out += t.textLose + QLatin1Char('(');
        appendNumber(out, plan.totalPeriods);
        out += QLatin1Char(')');
    } else {
        // Any status other than win or lose is shown as running, with the current period.
        out += t.textInProgress + QLatin1Char('(');
        appendNumber(out, plan.currentPeriodIndex);
        out += QLatin1Char(')');
    }
    // Profit is shown only for finished plans.
    if (t.showProfit && plan.status != QLatin1String("inProgress"))
        out += QStringLiteral(" 盈亏:") + TextNumbers::money(plan.profit());
}

QString PlanProvider::generatePlanText(const PlanRecord& plan) const {
    QString out;
    appendPlanText(out, plan, *planTemplate());
    return out;
}

// For example, 3 finished and 2 won give "66.67" or "67". With no finished plans the rate stays
// "0".
QString PlanProvider::successLine(int finished, int won, bool twoDecimals) {
    QString rate = QStringLiteral("0");
    if (finished > 0) {
        const double r = double(won) / finished * 100.0;
        rate = twoDecimals ? QString::number(r, 'f', 2) : QString::number(qRound(r));
    }
    return QStringLiteral("共 ") + QString::number(finished) + QStringLiteral(" 个计划  中 ") + QString::number(won) +
           QStringLiteral(" 个  成功率 ") + rate + QLatin1Char('%');
}

QString PlanProvider::generateDetailText(const PlanRecord& plan) const {
    const TemplatePtr tp = planTemplate();
    const PlanTemplate& t = *tp;
    QString out;
    // Position combinations are shown only for these play types.
    const bool comboType = PlayTypes::isDirect(plan.playType) || plan.playType == PlayTypes::kErXingHunXuan ||
                           plan.playType == PlayTypes::kSanXingHunXuan;
    if (!plan.extraCombos.isEmpty() && comboType) {
        QStringList combos;
        for (const auto& c : plan.extraCombos) {
            QStringList names;
            for (int p : c)
                names << PlayTypes::positionLongName(p);
            combos << names.join(QLatin1Char('+'));
        }
        out += QStringLiteral("【位置组合】") + combos.join(QStringLiteral("、")) + QStringLiteral("\n\n");
    }
    if (!plan.singleStyleNumbers.isEmpty())
        out += plan.singleStyleNumbers.join(QLatin1Char(' ')) + QLatin1Char('\n');
    for (auto it = plan.selectedNumbers.begin(); it != plan.selectedNumbers.end(); ++it) {
        QList<int> digits = it.value();
        // Digits are sorted in a copy; the stored order is left unchanged.
        std::sort(digits.begin(), digits.end());
        QStringList ds;
        for (int d : digits)
            ds << QString::number(d);
        out += QStringLiteral("【") + PlayTypes::positionLongName(it.key()) + QStringLiteral("】") +
               ds.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    out += QLatin1Char('\n');
    if (t.showMultiplier) {
        // Shows the whole schedule and the multiplier for the current period.
        const int i = plan.currentPeriodIndex;
        QStringList ms;
        for (int m : plan.multipliers)
            ms << QString::number(m);
        out += QStringLiteral("(共") + QString::number(plan.totalPeriods) + QStringLiteral("期/第") + QString::number(i) +
               QStringLiteral("期)  倍投方案: ") + ms.join(QLatin1Char(',')) + QStringLiteral("  当前倍数: ") +
               QString::number(plan.multiplierAt(i)) + QStringLiteral(" 倍\n\n");
    }
    if (t.showSuccessRate) {
        // Counts over every loaded plan of all views, not only the plan's own view.
        int finished = 0, won = 0;
        for (const PlanRecord& p : _plans) {
            finished += p.status != QLatin1String("inProgress");
            won += p.status == QLatin1String("win");
        }
        out += successLine(finished, won, false) + QLatin1Char('\n');
    }
    // The last recorded result is taken as the winning draw.
    if (t.showWinPeriod && plan.status == QLatin1String("win") && !plan.periodResults.isEmpty())
        out += QStringLiteral("中奖期号: ") + plan.periodResults.last().issue + QLatin1Char('\n');
    if (!plan.periodResults.isEmpty()) {
        const PeriodResult& last = plan.periodResults.last();
        // Commas are stripped from the drawn code, e.g. "1,2,3" becomes "123".
        out += QStringLiteral("最新开奖号: ") + last.issue + QLatin1Char(' ') +
               QString(last.code).remove(QLatin1Char(',')) + QLatin1Char('\n');
    }
    if (!t.remark.isEmpty())
        out += QLatin1Char('\n') + t.remark + QLatin1Char('\n');
    return out;
}

QString PlanProvider::getAllPlansText() const {
    const TemplatePtr tp = planTemplate();
    const PlanTemplate& t = *tp;
    QString out;
    const PlanRecord* last = nullptr;
    int finished = 0, won = 0;
    for (const PlanRecord& p : _plans) {
        if (p.playType != _currentPlayType || p.lotteryType != _currentLotteryType)
            continue;
        // On the first match the buffer is reserved for about 64 characters per stored plan.
        if (!last)
            out.reserve(qsizetype(_plans.size()) * 64);
        appendPlanText(out, p, t);
        out += QLatin1Char('\n');
        finished += p.status != QLatin1String("inProgress");
        won += p.status == QLatin1String("win");
        last = &p;
    }
    // An empty view gives an empty text.
    if (!last)
        return {};
    out += QLatin1Char('\n');
    // When the newest plan of the view is still running, its detail text replaces the summary.
    if (last->status == QLatin1String("inProgress")) {
        out += generateDetailText(*last);
        return out;
    }
    // Here the rate has two decimals, while the detail text rounds it to a whole number.
    if (t.showSuccessRate)
        out += successLine(finished, won, true) + QLatin1Char('\n');
    if (!last->periodResults.isEmpty()) {
        const PeriodResult& r = last->periodResults.last();
        out += QStringLiteral("最新开奖号: ") + r.issue + QLatin1Char(' ') + QString(r.code).remove(QLatin1Char(',')) +
               QLatin1Char('\n');
    }
    if (!t.remark.isEmpty())
        out += QLatin1Char('\n') + t.remark + QLatin1Char('\n');
    return out;
}
