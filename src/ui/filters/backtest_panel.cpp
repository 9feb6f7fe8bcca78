/*
 * Builds a backtest panel with a lottery picker, a period-count picker and a run button, above
 * three result labels and a status line. run() asks VerifyService for the chosen lottery's
 * history. The reply hands the draws, together with copies of the filter's criteria and current
 * list, to a task on the global thread pool. That task's QPromise feeds _watcher, whose finished
 * handler runs on the GUI thread and shows either the three results or an error. A serial number
 * drops history replies from superseded runs, and _running blocks a second run while one is busy.
 */
#include "filters/backtest_panel.h"

#include "components/button.h"
#include "components/section_frame.h"
#include "filters/filter_state.h"
#include "pool/verify_service.h"
#include "theme/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

// `state` and `service` are kept as raw pointers and used later by run() and its callback, so both
// must outlive the panel.
BacktestPanel::BacktestPanel(const FilterState* state, VerifyService* service,
                             const QList<LotteryMeta>& kinds, const QString& currentLotteryName,
                             QWidget* parent)
    : QWidget(parent), _state(state), _service(service) {
    setObjectName(u"backtestPanel"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new SectionFrame(FilterBacktest::panelTitle(), this);
    outer->addWidget(frame);
    QVBoxLayout* lay = frame->contentLayout();
    lay->setSpacing(6);

    auto* controls = new QWidget(frame);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* lotteryLabel = new QLabel(u"彩种："_s, controls);
    _lottery = new QComboBox(controls);
    _lottery->setObjectName(u"backtestLottery"_s);
    _lottery->setAccessibleName(u"彩种"_s);
    _lottery->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _lottery->setMinimumContentsLength(8);
    // Each item's text is the lottery name and its data is the lottery code that run() reads back;
    // an empty code ends in the no-lottery failure.
    for (const LotteryMeta& k : kinds)
        _lottery->addItem(k.name, k.lotteryCode);
    // The lottery of the header when the catalogue knows it, else the catalogue's first.
    _lottery->setCurrentIndex(std::max(0, _lottery->findText(currentLotteryName)));
    lotteryLabel->setBuddy(_lottery);
    _periods = new QComboBox(controls);
    _periods->setObjectName(u"backtestPeriods"_s);
    _periods->setAccessibleName(u"回测期数"_s);
    // The item data is the period count as an int, passed unchanged to fetchHistory and runFilter.
    for (int n : FilterBacktest::kPeriodChoices)
        _periods->addItem(FilterBacktest::periodLabel(n), n);
    _periods->setCurrentIndex(_periods->findData(FilterBacktest::kDefaultPeriods));
    _run = makeButton(FilterBacktest::panelTitle(), Theme::Role::PrimaryButton, controls, u"backtestRun"_s);
    connect(_run, &QPushButton::clicked, this, &BacktestPanel::run);
    row->addWidget(lotteryLabel);
    row->addWidget(_lottery, 1);
    row->addWidget(_periods);
    row->addWidget(_run);
    lay->addWidget(controls);

    _status = new QLabel(FilterBacktest::idleText(), frame);
    _status->setObjectName(u"backtestStatus"_s);
    _status->setWordWrap(true);
    Theme::setRole(_status, Theme::Role::Text);
    _rate = new QLabel(frame);
    _rate->setObjectName(u"backtestRate"_s);
    Theme::setRole(_rate, Theme::Role::Strong);
    _expected = new QLabel(frame);
    _expected->setObjectName(u"backtestExpected"_s);
    _runs = new QLabel(frame);
    _runs->setObjectName(u"backtestRuns"_s);
    // The result labels start hidden and appear together only after a successful run; they are
    // selectable so the figures can be copied.
    for (QLabel* l : {_rate, _expected, _runs}) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->hide();
        lay->addWidget(l);
    }
    // Added after the result labels, so the status line sits below them.
    lay->addWidget(_status);

    // If the future carries no result, nothing is shown and finished is not emitted, but the
    // controls are still re-enabled first.
    connect(&_watcher, &QFutureWatcher<FilterBacktestResult>::finished, this, [this] {
        setRunning(false);
        const QFuture<FilterBacktestResult> f = _watcher.future();
        if (f.resultCount() == 0)
            return;
        const FilterBacktestResult r = f.result();
        // A result covering zero periods is reported as the empty-history failure instead of
        // showing zero rates.
        if (r.periods == 0) {
            showFailure(FilterBacktest::emptyHistoryText());
            return;
        }
        _status->hide();
        _rate->setText(r.rateText());
        _expected->setText(r.expectedText());
        _runs->setText(r.runsText());
        for (QLabel* l : {_rate, _expected, _runs})
            l->show();
        Q_EMIT finished();
    });
}

BacktestPanel::~BacktestPanel() = default;

// Sets the guard run() checks and locks the pickers, so the choices cannot change under a running
// test.
void BacktestPanel::setRunning(bool on) {
    _running = on;
    _run->setEnabled(!on);
    _lottery->setEnabled(!on);
    _periods->setEnabled(!on);
}

// Hides any figures left from an earlier run so only the error shows, and emits finished just as a
// success does.
void BacktestPanel::showFailure(const QString& text) {
    for (QLabel* l : {_rate, _expected, _runs})
        l->hide();
    _status->setText(text);
    Theme::setTone(_status, Theme::Tone::Error);
    _status->show();
    Q_EMIT finished();
}

void BacktestPanel::run() {
    if (_running)
        return;
    const QString code = _lottery->currentData().toString();
    if (code.isEmpty()) {
        showFailure(FilterBacktest::noLotteryText());
        return;
    }
    const int periods = _periods->currentData().toInt();
    setRunning(true);
    _status->setText(FilterBacktest::loadingText());
    Theme::setTone(_status, Theme::Tone::None);
    _status->show();
    // Each run takes a new serial; the reply compares it with _serial and is ignored if another
    // run has started since.
    const quint64 serial = ++_serial;
    _service->fetchHistory(code, periods, this, [this, serial, periods](const Result<QList<DrawRecord>>& r) {
        if (serial != _serial)
            return;
        // On a failed fetch the controls are re-enabled before the error is shown, and the
        // service's message is logged.
        if (!r) {
            qDebug() << "[Backtest] history failed:" << r.failure().message;
            setRunning(false);
            showFailure(FilterBacktest::loadFailedText(r.failure().message));
            return;
        }
        _status->setText(FilterBacktest::runningText());
        // The list and criteria as they are now; the walk and the test run on a worker.
        auto promise = std::make_shared<QPromise<FilterBacktestResult>>();
        _watcher.setFuture(promise->future());
        QThreadPool::globalInstance()->start(
            [promise, draws = r.value(), periods, criteria = _state->criteria(), shown = _state->results()] {
                // The watcher's finished handler fires only after finish(), by which point
                // addResult has stored the single result it reads.
                promise->start();
                promise->addResult(FilterBacktest::runFilter(draws, periods, criteria, shown));
                promise->finish();
            });
    });
}
