/*
 * Drives the record page. The range setters fix _from/_to from the clock and call reload. reload
 * bumps a request counter and pulls pages through the injected fetch, one after another. Each
 * page's plans are merged into _pending, once per plan id, until no pages remain or maxPlans is
 * reached. finish then builds the PlayerRecord or stores the error, and emits changed. Answers
 * tagged with an older request number are ignored, so only the latest reload lands. The other
 * methods turn the record into the page's texts.
 */
#include "record/record_page_model.h"

#include "platform/clock.h"
#include "util/text_numbers.h"

#include <QDebug>

RecordPageModel::RecordPageModel(Fetch fetch, const Clock& clock, QObject* parent)
    : QObject(parent), _fetch(std::move(fetch)), _clock(clock) {
    const QDate today = _clock.now().date();
    // Matches Range::Month: today and the 29 days before it, 30 days inclusive.
    _from = today.addDays(-29);
    _to = today;
}

QList<std::pair<RecordPageModel::Range, QString>> RecordPageModel::quickRanges() {
    return {{Range::Today, QStringLiteral("今天")},
            {Range::Week, QStringLiteral("7天")},
            {Range::Month, QStringLiteral("30天")},
            {Range::All, QStringLiteral("全部")}};
}

void RecordPageModel::setRange(Range range) {
    const QDate today = _clock.now().date();
    switch (range) {
    case Range::Today:
        _from = today;
        _to = today;
        break;
    case Range::Week:
        // Seven days inclusive: today and the six before it.
        _from = today.addDays(-6);
        _to = today;
        break;
    case Range::Month:
        _from = today.addDays(-29);
        _to = today;
        break;
    case Range::All:
        // Invalid dates mean both ends are open. rangeText then shows 全部.
        _from = {};
        _to = {};
        break;
    case Range::Custom:
        break; // keeps the dates in use
    }
    _range = range;
    reload();
}

bool RecordPageModel::setCustomRange(const QDate& from, const QDate& to) {
    // A refused range changes neither the range nor the dates and does not reload. Only the notice
    // is set.
    if (!from.isValid() || !to.isValid() || from > to) {
        _error = QStringLiteral("开始日期不能晚于结束日期");
        Q_EMIT changed();
        return false;
    }
    _range = Range::Custom;
    _from = from;
    _to = to;
    reload();
    return true;
}

void RecordPageModel::reload() {
    // The counter is bumped first, so every callback still pending from an earlier load sees a
    // mismatch and stops.
    const int request = ++_request;
    _loading = true;
    _error.reset();
    _pending.clear();
    _seen.clear();
    _truncated = false;
    Q_EMIT changed();
    fetchPage(request, 1);
}

void RecordPageModel::fetchPage(int request, int page) {
    _fetch(_from, _to, page, pageSize, this, [this, request, page](const Result<FinishedPage>& r) {
        if (request != _request)
            return; // a newer range or reload took over
        if (!r) {
            finish(request, r);
            return;
        }
        const FinishedPage& got = r.value();
        // Each page overwrites the running count, so the last page read sets the final value.
        _running = got.running;
        // A plan decided while the pages are read can shift one into the next page: count it once.
        for (const FinishedPlan& f : got.plans)
            if (!_seen.contains(f.plan.id)) {
                _seen.insert(f.plan.id);
                _pending << f;
            }
        // An empty page stops the loop even if `total` promises more. With a total of 1200, page 2
        // (1000 < 1200) goes on to page 3, and page 3 (1500 ≥ 1200) stops.
        const bool more = !got.plans.isEmpty() && page * pageSize < got.total;
        // The cap is checked after merging, so at most 100 pages of 500 are read. `_truncated` is
        // true only when the cap stopped the loop while more remained.
        if (more && _pending.size() < maxPlans) {
            fetchPage(request, page + 1);
            return;
        }
        _truncated = more;
        finish(request, r);
    });
}

void RecordPageModel::finish(int request, const Result<FinishedPage>& r) {
    if (request != _request)
        return;
    _loading = false;
    // On failure, the partial pages are discarded, the record is cleared and the running count is
    // zeroed.
    if (!r) {
        qDebug().noquote() << "[Record] 加载失败:" << r.failure().message;
        _error = QStringLiteral("加载失败: ") + r.failure().message;
        _record = {};
        _running = 0;
    } else {
        _record = PlayerRecord::of(std::move(_pending));
    }
    // Puts the moved-from list back into a known empty state.
    _pending = {};
    _seen.clear();
    Q_EMIT changed();
}

QString RecordPageModel::money(double v) { return TextNumbers::money(v); }

QString RecordPageModel::percent(double v) { return TextNumbers::money(v) + QLatin1Char('%'); }

QString RecordPageModel::rangeText() const {
    if (!_from.isValid() && !_to.isValid())
        return QStringLiteral("全部");
    if (_from == _to)
        return _from.toString(Qt::ISODate);
    return _from.toString(Qt::ISODate) + QStringLiteral(" 至 ") + _to.toString(Qt::ISODate);
}

QString RecordPageModel::runningText() const {
    if (_running <= 0)
        return {};
    return QStringLiteral("另有 %1 个计划进行中，不计入战绩").arg(_running);
}

QString RecordPageModel::emptyText() const { return QStringLiteral("这段时间没有已结束的计划"); }

QString RecordPageModel::losingRunText() const { return QStringLiteral("%1 个").arg(_record.longestLosingRun()); }

QString RecordPageModel::drawdownText() const {
    const double a = _record.drawdown().amount;
    // The drawdown is shown as a loss. A zero drawdown prints money(0), so it never shows a minus
    // sign.
    return (a > 0 ? money(-a) : money(0)) + QStringLiteral(" 元");
}

QString RecordPageModel::drawdownSpanText() const {
    const PlayerRecord::Drawdown& d = _record.drawdown();
    // A trough of -1 means the cumulative profit never fell below a peak.
    if (d.trough < 0)
        return {};
    const auto at = [this](int i) {
        return _record.plans()[i].finishedAt.toString(QStringLiteral("MM-dd HH:mm"));
    };
    return (d.peak < 0 ? QStringLiteral("起点") : at(d.peak)) + QStringLiteral(" → ") + at(d.trough);
}

QString RecordPageModel::dayText(const std::optional<PlayerRecord::Day>& d) const {
    if (!d)
        return QStringLiteral("—");
    // The plus sign appears only when the amount prints as non-zero, so 0.001 shows as "0.00" with
    // no "+".
    const QString sign = d->profit > 0 && money(d->profit) != money(0) ? QStringLiteral("+") : QString();
    return d->date.toString(Qt::ISODate) + QStringLiteral("  ") + sign + money(d->profit) + QStringLiteral(" 元");
}

QString RecordPageModel::bestDayText() const { return dayText(_record.bestDay()); }

QString RecordPageModel::worstDayText() const { return dayText(_record.worstDay()); }

QString RecordPageModel::planTip(int index) const {
    if (index < 0 || index >= _record.plans().size())
        return {};
    const FinishedPlan& f = _record.plans()[index];
    PlanTally one;
    one.add(f.plan);
    const QString result = one.won ? QStringLiteral("中 (第 %1 期)").arg(f.plan.winAtPeriod) : QStringLiteral("挂");
    // Nine values go into one arg() call, and %10 takes a second arg() call.
    return QStringLiteral("%1\n%2 %3  %4 → %5\n%6\n投入 %7  奖金 %8  盈亏 %9\n累计 %10 元")
        .arg(f.finishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), f.plan.lotteryType, f.plan.playType,
             f.plan.startIssue, f.plan.endIssue, result, money(one.staked), money(one.prize), money(one.profit()))
        .arg(money(_record.curve()[index].profit));
}

QString RecordPageModel::csvFileName() const {
    QString range = rangeText();
    // A single-day range has no separator and keeps its one date.
    range.replace(QStringLiteral(" 至 "), QStringLiteral("_"));
    return QStringLiteral("我的战绩_") + range + QStringLiteral(".csv");
}

QString RecordPageModel::imageFileName() const {
    QString name = csvFileName();
    // Removes ".csv" before adding the image suffix.
    name.chop(4);
    return name + QStringLiteral("_曲线.png");
}
