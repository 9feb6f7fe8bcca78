#pragma once
#include "record/player_record.h"
#include "util/result.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class Clock;

// The state of the 我的战绩 page: the date range, the player's finished plans in it (every page
// of them) and the texts the page shows. The page's widgets only show what this says.
class RecordPageModel : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Result<FinishedPage>&)>;
    // One page of finished plans; `done` must not run once `context` is gone.
    using Fetch = std::function<void(const QDate& from, const QDate& to, int page, int pageSize, QObject* context,
                                     Done done)>;

    enum class Range { Today, Week, Month, All, Custom };
    static constexpr int pageSize = 500;
    // A record longer than this is cut: the backend keeps fewer plans per player anyway.
    static constexpr int maxPlans = 50000;

    RecordPageModel(Fetch fetch, const Clock& clock, QObject* parent = nullptr);

    // The quick ranges as the page offers them: 今天, 7天, 30天, 全部.
    static QList<std::pair<Range, QString>> quickRanges();
    Range range() const { return _range; }
    QDate from() const { return _from; } // invalid: open
    QDate to() const { return _to; }
    // Both reload. A custom range whose start is after its end is refused with a notice.
    void setRange(Range range);
    bool setCustomRange(const QDate& from, const QDate& to);
    void reload();

    bool loading() const { return _loading; }
    const std::optional<QString>& error() const { return _error; }
    const PlayerRecord& record() const { return _record; }
    int running() const { return _running; }
    bool truncated() const { return _truncated; }

    // Texts of the page.
    static QString money(double v);   // "12.50"
    static QString percent(double v); // "45.00%"
    QString rangeText() const;        // "2026-05-15 至 2026-05-21", "全部"
    QString runningText() const;      // "另有 3 个计划进行中，不计入战绩"; empty without any
    QString emptyText() const;        // when the range has no finished plan
    QString losingRunText() const;    // "5 个"
    QString drawdownText() const;     // "-120.00 元"
    QString drawdownSpanText() const; // "05-19 10:02 → 05-20 21:15"
    QString bestDayText() const;      // "2026-05-20  +30.00 元"
    QString worstDayText() const;
    // What the curve's tooltip says about the plan at `index` of record().plans().
    QString planTip(int index) const;
    QString csvFileName() const;      // "我的战绩_全部.csv", "我的战绩_2026-05-15_2026-05-21.csv"
    QString imageFileName() const;    // the same with "_曲线.png"

Q_SIGNALS:
    void changed();

private:
    void fetchPage(int request, int page);
    void finish(int request, const Result<FinishedPage>& r);
    QString dayText(const std::optional<PlayerRecord::Day>& d) const;

    Fetch _fetch;
    const Clock& _clock;
    Range _range = Range::Month;
    QDate _from;
    QDate _to;
    bool _loading = false;
    std::optional<QString> _error;
    PlayerRecord _record;
    QList<FinishedPlan> _pending;
    QSet<QString> _seen;
    int _running = 0;
    bool _truncated = false;
    int _request = 0;
};
