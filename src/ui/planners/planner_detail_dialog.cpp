/*
 * Shows one planner in a modal dialog of four stacked parts: a header, today's figures, a scrolled
 * body and a bottom bar with the description and a subscribe toggle. The emission history is
 * fetched through the provider's service, each request tagged with a serial so only the latest
 * answer is applied. While the dialog is open, emissionArrived merges single emissions into
 * _emissions and marks the body stale. Each changed notification then redraws the header and bar,
 * and rebuilds the body only if something merged or the planner's colour state moved. shown()
 * supplies the planner's data, preferring the provider's copy over the one passed in.
 */
#include "planners/planner_detail_dialog.h"

#include "components/icon_button.h"
#include "components/snackbar.h"
#include "components/spinner.h"
#include "components/tool_dialog.h"
#include "net/http_client.h"
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "platform/clipboard.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <utility>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A small badge label in the given tone.
QLabel* chip(const QString& text, Theme::Tone tone, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    Theme::setRole(l, Theme::Role::Badge, tone);
    return l;
}

// Red while a plan runs on its first period or has won, amber from its second period, green when lost.
Theme::Tone statusTone(const PlannerEmission& e) {
    if (e.status == QLatin1String("inProgress"))
        return e.currentPeriodIndex > 1 ? Theme::Tone::On : Theme::Tone::Hit;
    if (e.status == QLatin1String("win"))
        return Theme::Tone::Hit;
    return Theme::Tone::Miss;
}


// Each inner list becomes the run of its position names, and the runs are joined with the list
// comma; positions {0,1} and {2} give name(0)name(1)、name(2).
QString positionsText(const QList<QList<int>>& positions) {
    QStringList combos;
    for (const auto& c : positions) {
        QString s;
        for (int p : c)
            s += PlannerText::positionName(p);
        combos << s;
    }
    return combos.join(QStringLiteral("、"));
}

} // namespace

PlannerDetailDialog::PlannerDetailDialog(PlannerProvider* provider, Planner planner, QWidget* parent)
    : QDialog(parent), _provider(provider), _planner(std::move(planner)), _root(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("plannerDetail"));
    setWindowTitle(_planner.name);
    setModal(true);
    // The size follows the window less 40 on each axis, clamped to 360..720 wide and 400..640
    // high. A 1000x700 window gives 720x640, a 500x500 one gives 460x460, and with no parent the
    // size is 680x600.
    const QSize avail = parent ? parent->window()->size() : QSize(720, 640);
    resize(qMin(720, qMax(360, avail.width() - 40)), qMin(640, qMax(400, avail.height() - 40)));
    setMaximumSize(720, 640);
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);

    _bodyScroll = new QScrollArea(this);
    _bodyScroll->setWidgetResizable(true);
    _bodyScroll->setFrameShape(QFrame::NoFrame);

    auto* bottom = new QWidget(this);
    _bottomBar = bottom;
    bottom->setObjectName(QStringLiteral("detailBottom"));
    auto* bottomLay = new QHBoxLayout(bottom);
    bottomLay->setContentsMargins(16, 8, 16, 12);
    _description = new QLabel(bottom);
    _description->setWordWrap(true);
    // The description is capped at two lines plus 4 pixels.
    _description->setMaximumHeight(QFontMetrics(font()).lineSpacing() * 2 + 4);
    Theme::setRole(_description, Theme::Role::Muted);
    _subscribe = new QPushButton(bottom);
    _subscribe->setObjectName(QStringLiteral("detailSubscribe"));
    _subscribe->setCursor(Qt::PointingHandCursor);
    connect(_subscribe, &QPushButton::clicked, this, [this] {
        // Reads the provider's current copy, so the toggle acts on the latest subscription state
        // rather than the constructor's.
        const Planner p = shown();
        if (p.isSubscribed)
            _provider->unsubscribe(p.id);
        else
            _provider->subscribe(p.id);
    });
    bottomLay->addWidget(_description, 1);
    bottomLay->addWidget(_subscribe);

    // Indexes 0 and 1 are placeholders that redrawChrome and redraw replace by position, so the
    // body and bottom bar must stay after them.
    _root->addWidget(new QWidget(this)); // header slot
    _root->addWidget(new QWidget(this)); // stats slot
    _root->addWidget(_bodyScroll, 1);
    _root->addWidget(bottom);
    connect(_provider, &PlannerProvider::changed, this, &PlannerDetailDialog::onProviderChanged);
    connect(_provider, &PlannerProvider::emissionArrived, this, &PlannerDetailDialog::onEmissionArrived);
    redraw();
    loadHistory();
}

PlannerDetailDialog::~PlannerDetailDialog() {
    // Nobody waits for a history still loading: stop it, and let its answer fall through.
    ++_loadSerial;
    if (_load)
        _load->cancel();
}

Planner PlannerDetailDialog::shown() const {
    // Falls back to the copy given at construction when the provider no longer knows the id.
    if (auto p = _provider->plannerById(_planner.id))
        return *p;
    return _planner;
}

void PlannerDetailDialog::loadHistory() {
    // Clearing the error and drawing first puts the spinner in the body while the request is out.
    _loading = true;
    _error.reset();
    redraw();
    // Each call bumps the serial, so answers to earlier calls, or any that arrive after the
    // destructor has bumped it, are ignored.
    const quint64 serial = ++_loadSerial;
    // Favourites and AI mode ask with an empty code. Otherwise the provider's lottery code is
    // used, or an empty one when it has none.
    const QString code = _provider->isMyFavorites() || _provider->isAiMode() ? QString()
                                                                             : _provider->lotteryCode().value_or(QString());
    // Bound to this dialog: a load that completes after it closed is dropped.
    _load = _provider->service()->emissions(_planner.id, code, this, [this, serial](const Result<EmissionsResult>& r) {
        if (serial != _loadSerial)
            return;
        if (r) {
            // Success replaces the whole list and today's stats; a failure keeps the list that was
            // there and only sets the message.
            _emissions = r.value().data;
            _todayStats = r.value().todayStats;
        } else {
            _error = r.failure().message;
        }
        _loading = false;
        redraw();
    });
}

// The first in-progress emission is the current plan; when there is none, the body shows the idle
// box.
std::optional<PlannerEmission> PlannerDetailDialog::currentOf(const QList<PlannerEmission>& list) {
    for (const PlannerEmission& e : list)
        if (e.status == QLatin1String("inProgress"))
            return e;
    return std::nullopt;
}

// Returns everything except that same first in-progress emission, in list order; any later
// in-progress ones stay in the history and are tagged as running.
QList<PlannerEmission> PlannerDetailDialog::historyOf(const QList<PlannerEmission>& list) {
    QList<PlannerEmission> out;
    bool currentTaken = false;
    for (const PlannerEmission& e : list) {
        if (!currentTaken && e.status == QLatin1String("inProgress")) {
            currentTaken = true;
            continue;
        }
        out << e;
    }
    return out;
}

void PlannerDetailDialog::redrawChrome() {
    const Planner p = shown();
    QWidget* header = buildHeader(p);
    // Swaps the header at slot 0 by position. The old one is deleted later, so an event it is
    // still handling, such as the close click, can finish.
    QLayoutItem* old = _root->replaceWidget(_root->itemAt(0)->widget(), header);
    if (old) {
        old->widget()->deleteLater();
        delete old;
    }
    _description->setText(p.description);
    // An empty description hides the label.
    _description->setVisible(!p.description.isEmpty());
    if (p.isSubscribed) {
        _subscribe->setText(QStringLiteral("取消订阅"));
        _subscribe->setIcon(Icon::make(QStringLiteral("star"), Theme::amber));
        Theme::setRole(_subscribe, Theme::Role::SecondaryButton);
    } else {
        _subscribe->setText(QStringLiteral("订阅"));
        _subscribe->setIcon(Icon::make(QStringLiteral("star_border"), Qt::white));
        Theme::setRole(_subscribe, Theme::Role::PrimaryButton);
    }
}

void PlannerDetailDialog::onProviderChanged() {
    redrawChrome();
    // While loading or showing an error, the body holds a spinner or a message with nothing to
    // merge into, so only the chrome is redrawn.
    if (_loading || _error)
        return;
    const Planner p = shown();
    // A bitwise | so the stale flag is always cleared, even when the merge alone already forces a
    // rebuild.
    const bool merged = mergeLatest(p) | std::exchange(_bodyStale, false);
    // The colour is compared with the one the body was built under because the idle box's wording
    // depends on the gray state.
    if (!merged && p.colorState == _bodyColor)
        return;
    // A live update must not throw a player reading the history back to the top.
    const int offset = _bodyScroll->verticalScrollBar()->value();
    // The new scroll bar's range settles only after layout, hence the restore in a zero-delay
    // timer.
    _bodyScroll->setWidget(buildBody());
    // The QPointer skips the restore if the scroll bar is gone by the time the timer fires.
    QTimer::singleShot(0, _bodyScroll, [bar = QPointer<QScrollBar>(_bodyScroll->verticalScrollBar()), offset] {
        if (bar)
            bar->setValue(offset);
    });
}

// The planner's latest emission is merged as new, so an unseen one is prepended.
bool PlannerDetailDialog::mergeLatest(const Planner& p) { return p.latestEmission && merge(*p.latestEmission, true); }

bool PlannerDetailDialog::merge(const PlannerEmission& live, bool isNew) {
    for (PlannerEmission& e : _emissions) {
        if (e.id != live.id)
            continue;
        // An empty live number list means the update carries no numbers, so it neither counts as a
        // change nor clears the stored ones.
        if (e.status == live.status && e.currentPeriodIndex == live.currentPeriodIndex &&
            e.winAtPeriod == live.winAtPeriod && (live.numbers.isEmpty() || e.numbers == live.numbers))
            return false;
        e.status = live.status;
        e.currentPeriodIndex = live.currentPeriodIndex;
        e.winAtPeriod = live.winAtPeriod;
        if (!live.numbers.isEmpty())
            e.numbers = live.numbers;
        // Only the first emission with a matching id is updated.
        return true;
    }
    // A new emission since the dialog loaded: newest first, as the server lists them.
    if (isNew)
        _emissions.prepend(live);
    // Returns whether _emissions changed; for an unknown id with isNew false, nothing changes and
    // the result is false.
    return isNew;
}

void PlannerDetailDialog::onEmissionArrived(qint64 plannerId, const PlannerEmission& emission) {
    // Ignored for other planners, and while the history is loading or has failed, since a later
    // load replaces _emissions.
    if (plannerId != _planner.id || _loading || _error)
        return;
    // Merged at once, drawn with the provider's next notification (one redraw per burst).
    const bool isNew = !emission.lotteryCode.isEmpty(); // a verification names no lottery
    // merge runs first, so a flag that is already set never skips it.
    _bodyStale = merge(emission, isNew) || _bodyStale;
}

void PlannerDetailDialog::redraw() {
    redrawChrome();
    QWidget* stats = buildStats();
    // The stats are rebuilt from _todayStats at slot 1, the same way as the header.
    QLayoutItem* old = _root->replaceWidget(_root->itemAt(1)->widget(), stats);
    if (old) {
        old->widget()->deleteLater();
        delete old;
    }
    // The old body may be inside one of its own clicks: it goes once that has returned.
    if (QWidget* old = _bodyScroll->takeWidget())
        old->deleteLater();
    _bodyScroll->setWidget(buildBody());
}

QWidget* PlannerDetailDialog::buildHeader(const Planner& p) {
    // Header and avatar share the tone of the planner's colour state.
    const Theme::Tone tone = plannerStateTone(p.colorState);
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("detailHeader"));
    Theme::setRole(w, Theme::Role::TitleBar, tone);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(16, 12, 8, 12);
    // The avatar shows the first character of the name, or ? for an empty name.
    auto* avatar = new QLabel(p.name.isEmpty() ? QStringLiteral("?") : p.name.left(1), w);
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    Theme::setRole(avatar, Theme::Role::Avatar, tone);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(p.name, w);
    name->setObjectName(QStringLiteral("detailName"));
    Theme::setRole(name, Theme::Role::DialogTitle);
    auto* sub = new QLabel(p.playType + QStringLiteral(" · ") + QString::number(p.totalPeriods) + QStringLiteral(" 期计划"), w);
    Theme::setRole(sub, Theme::Role::Caption);
    texts->addWidget(name);
    texts->addWidget(sub);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("关闭"), Qt::white, 22, w);
    close->setObjectName(QStringLiteral("detailClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    lay->addWidget(avatar);
    lay->addSpacing(8);
    lay->addLayout(texts, 1);
    lay->addWidget(close, 0, Qt::AlignTop);
    return w;
}

QWidget* PlannerDetailDialog::buildStats() {
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("detailStats"));
    Theme::setRole(w, Theme::Role::Page);
    auto* lay = new QHBoxLayout(w);
    lay->setContentsMargins(8, 8, 8, 8);
    // Without stats every block shows a dash, and value() then ignores its argument.
    const std::optional<TodayStats>& t = _todayStats;
    auto value = [&](qint64 v) { return t ? QString::number(v) : QStringLiteral("—"); };
    // The streak block switches label and tone between a hit streak and a miss streak.
    const bool streakHit = t && t->currentStreakIsHit;
    struct Block {
        QString label, value;
        Theme::Tone tone;
    };
    const Block blocks[] = {
        {QStringLiteral("今日计划期数"), value(t ? t->todayEmit : 0), Theme::Tone::None},
        {QStringLiteral("今日中奖期数"), value(t ? t->todayHit : 0), Theme::Tone::Hit},
        {QStringLiteral("准确率"), t ? hitRateText(t->hitRate) : QStringLiteral("—"), Theme::Tone::Hit},
        {streakHit ? QStringLiteral("当前连中") : QStringLiteral("当前连挂"), value(t ? t->currentStreak : 0),
         streakHit ? Theme::Tone::Hit : Theme::Tone::Miss},
        {QStringLiteral("今日最大连中"), value(t ? t->todayMaxHitStreak : 0), Theme::Tone::Hit},
        {QStringLiteral("今日最大连挂"), value(t ? t->todayMaxMissStreak : 0), Theme::Tone::Miss},
    };
    for (const Block& b : blocks) {
        auto* col = new QVBoxLayout;
        auto* label = new QLabel(b.label, w);
        Theme::setRole(label, Theme::Role::Hint);
        auto* val = new QLabel(b.value, w);
        val->setObjectName(QStringLiteral("stat:") + b.label);
        Theme::setRole(val, Theme::Role::Stat, b.tone);
        col->addWidget(label, 0, Qt::AlignHCenter);
        col->addWidget(val, 0, Qt::AlignHCenter);
        lay->addLayout(col, 1);
    }
    return w;
}

QWidget* PlannerDetailDialog::buildBody() {
    // Recorded so onProviderChanged can tell whether a colour change alone calls for a rebuild.
    _bodyColor = shown().colorState;
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(16, 12, 16, 12);
    lay->setSpacing(8);
    // Loading takes precedence over an error, and an error over an empty list; only a loaded,
    // non-empty list gets the current box and history.
    if (_loading) {
        lay->addStretch(1);
        lay->addWidget(new Spinner(28, Theme::accent, w), 0, Qt::AlignHCenter);
        lay->addStretch(1);
        return w;
    }
    if (_error) {
        auto* err = new QLabel(*_error, w);
        err->setObjectName(QStringLiteral("detailError"));
        err->setWordWrap(true);
        Theme::setRole(err, Theme::Role::ErrorText);
        QPushButton* retry = makeButton(QStringLiteral("重试"), Theme::Role::LinkButton, w, QStringLiteral("detailRetry"));
        // Retry reruns the whole load, and the load's first redraw replaces this very body while
        // its click is still being handled.
        connect(retry, &QPushButton::clicked, this, &PlannerDetailDialog::loadHistory);
        lay->addWidget(err);
        lay->addWidget(retry, 0, Qt::AlignLeft);
        lay->addStretch(1);
        return w;
    }
    if (_emissions.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("暂无出号记录\n等下一期开奖后会自动产生"), w);
        none->setObjectName(QStringLiteral("detailNone"));
        none->setAlignment(Qt::AlignCenter);
        Theme::setRole(none, Theme::Role::Muted);
        lay->addStretch(1);
        lay->addWidget(none);
        lay->addStretch(1);
        return w;
    }
    const auto current = currentOf(_emissions);
    // With no in-progress emission, the idle box reports the planner as waiting, worded by its
    // colour state.
    lay->addWidget(current ? buildCurrentBox(*current) : buildIdleBox(shown()));
    auto* heading = new QLabel(QStringLiteral("历史出号"), w);
    Theme::setRole(heading, Theme::Role::Strong);
    lay->addWidget(heading);
    for (const PlannerEmission& e : historyOf(_emissions))
        lay->addWidget(buildHistoryRow(e));
    lay->addStretch(1);
    return w;
}

QWidget* PlannerDetailDialog::buildIdleBox(const Planner& p) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("idleBox"));
    auto* lay = new QHBoxLayout(box);
    // Gray counts as offline or resting; any other state as waiting after a finished period.
    const bool offline = p.colorState == PlannerColorState::gray;
    auto* icon = new QLabel(box);
    icon->setPixmap(Icon::pixmap(offline ? QStringLiteral("dark_mode") : QStringLiteral("hourglass_empty"), Theme::muted, 28));
    auto* text = new QLabel(offline ? QStringLiteral("该计划师暂时离线 / 休息中\n等待下次出号")
                                    : QStringLiteral("上一期已结束\n等待下次出号"),
                            box);
    text->setObjectName(QStringLiteral("idleText"));
    Theme::setRole(text, Theme::Role::Muted);
    lay->addStretch(1);
    lay->addWidget(icon);
    lay->addWidget(text);
    lay->addStretch(1);
    return box;
}

QWidget* PlannerDetailDialog::buildCurrentBox(const PlannerEmission& e) {
    const Theme::Tone tone = statusTone(e);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("currentBox"));
    Theme::setRole(box, Theme::Role::Card, tone);
    auto* lay = new QVBoxLayout(box);
    auto* top = new QHBoxLayout;
    auto* range = new QLabel(PlannerText::shortIssue(e.startIssue) + QStringLiteral(" ~ ") + PlannerText::shortIssue(e.endIssue) +
                                 QStringLiteral(" 期"),
                             box);
    Theme::setRole(range, Theme::Role::Strong);
    QString chipText;
    // The chip shows the running period for a plan in progress, the winning period for a win, and
    // the total periods otherwise; in progress on period 2 reads 进行中(2).
    if (e.status == QLatin1String("inProgress"))
        chipText = QStringLiteral("进行中(") + QString::number(e.currentPeriodIndex) + QLatin1Char(')');
    else if (e.isWin())
        chipText = QStringLiteral("中(") + QString::number(e.winAtPeriod) + QLatin1Char(')');
    else
        chipText = QStringLiteral("挂(") + QString::number(e.totalPeriods) + QLatin1Char(')');
    auto* statusChip = chip(chipText, tone, box);
    statusChip->setObjectName(QStringLiteral("currentChip"));
    auto* bets = new QLabel(QString::number(e.totalBets) + QStringLiteral(" 注"), box);
    top->addWidget(range);
    top->addWidget(statusChip);
    top->addStretch(1);
    top->addWidget(bets);
    lay->addLayout(top);
    if (!e.positions.isEmpty()) {
        auto* pos = new QLabel(QStringLiteral("位置：") + positionsText(e.positions), box);
        pos->setObjectName(QStringLiteral("currentPositions"));
        lay->addWidget(pos);
    }
    const QStringList lines = PlannerText::positionDigitLines(e.numbers);
    // A colon in the first entry marks position:digits entries, which are shown one line per
    // position. Plain numbers are joined by spaces in a fixed-width font.
    const bool digitForm = !e.numbers.isEmpty() && e.numbers.first().contains(QLatin1Char(':'));
    auto* numbers = new QLabel(box);
    numbers->setObjectName(QStringLiteral("currentNumbers"));
    numbers->setWordWrap(true);
    numbers->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (digitForm) {
        numbers->setText(lines.join(QLatin1Char('\n')));
    } else {
        numbers->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        // A pool larger than kMaxShown shows only its first kMaxShown entries, with a notice above
        // them.
        if (e.numbers.size() > kMaxShown) {
            auto* notice = new QLabel(QStringLiteral("号码池过大（") + QString::number(e.numbers.size()) +
                                          QStringLiteral(" 个），仅显示前 ") + QString::number(kMaxShown) +
                                          QStringLiteral(" 个；点「复制」按钮可复制全部到剪贴板"),
                                      box);
            notice->setObjectName(QStringLiteral("oversizeNotice"));
            notice->setWordWrap(true);
            Theme::setRole(notice, Theme::Role::Caption, Theme::Tone::Warning);
            lay->addWidget(notice);
            numbers->setText(e.numbers.mid(0, kMaxShown).join(QLatin1Char(' ')) + QStringLiteral(" ..."));
        } else {
            numbers->setText(e.numbers.join(QLatin1Char(' ')));
        }
    }
    lay->addWidget(numbers);
    QPushButton* copy = makeButton(QStringLiteral("复制"), Theme::Role::LinkButton, box, QStringLiteral("copyNumbers"));
    copy->setIcon(Icon::make(QStringLiteral("content_copy"), Theme::accent, 18));
    // Built from all the numbers, not from the shortened text, so the copy is complete.
    const QString copyText = PlannerText::copyText(e.numbers);
    connect(copy, &QPushButton::clicked, this, [this, copyText] {
        Clipboard::setText(copyText);
        // Clear of the bottom bar with the subscribe button.
        Snackbar::show(this, QStringLiteral("号码已复制"), 1000)->setBottomInset(_bottomBar->height() + 8);
    });
    lay->addWidget(copy, 0, Qt::AlignRight);
    return box;
}

QWidget* PlannerDetailDialog::buildHistoryRow(const PlannerEmission& e) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("historyRow"));
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 2, 0, 2);
    // The defaults cover an in-progress row; a win turns the tag to the hit tag and any other
    // finished status to the miss tag.
    Theme::Tone tone = Theme::Tone::On;
    QString tag = QStringLiteral("进行");
    if (e.isWin()) {
        tone = Theme::Tone::Hit;
        tag = QStringLiteral("中");
    } else if (e.status != QLatin1String("inProgress")) {
        tone = Theme::Tone::Miss;
        tag = QStringLiteral("挂");
    }
    lay->addWidget(chip(tag, tone, row));
    auto* range = new QLabel(PlannerText::shortIssue(e.startIssue) + QLatin1Char('-') + PlannerText::shortIssue(e.endIssue), row);
    range->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* bets = new QLabel(QString::number(e.totalBets) + QStringLiteral(" 注"), row);
    Theme::setRole(bets, Theme::Role::Muted);
    lay->addWidget(range);
    lay->addWidget(bets);
    lay->addStretch(1);
    // The result label needs isWin or isLose, so a finished row that is neither keeps the miss
    // chip without a result.
    if (e.isWin() || e.isLose()) {
        auto* result = new QLabel(e.isWin() ? QStringLiteral("中(") + QString::number(e.winAtPeriod) + QLatin1Char(')')
                                            : QStringLiteral("挂(") + QString::number(e.totalPeriods) + QLatin1Char(')'),
                                  row);
        Theme::setRole(result, Theme::Role::AccentText, tone);
        lay->addWidget(result);
    }
    return row;
}
