#pragma once
#include "filters/filter_backtest.h"
#include "lottery/lottery_meta.h"

#include <QFutureWatcher>
#include <QWidget>

class FilterState;
class QComboBox;
class QLabel;
class QPushButton;
class VerifyService;

// "历史回测" under a filter's result box: loads the chosen lottery's last draws through the pool
// tools' history service and tests the filter's list against them on a worker thread.
class BacktestPanel : public QWidget {
    Q_OBJECT
public:
    BacktestPanel(const FilterState* state, VerifyService* service, const QList<LotteryMeta>& kinds,
                  const QString& currentLotteryName, QWidget* parent = nullptr);
    ~BacktestPanel() override;

    bool isRunning() const { return _running; }
    void run();

Q_SIGNALS:
    void finished();

private:
    void showFailure(const QString& text);
    void setRunning(bool on);

    const FilterState* _state;
    VerifyService* _service;
    QComboBox* _lottery;
    QComboBox* _periods;
    QPushButton* _run;
    QLabel* _status;
    QLabel* _rate;
    QLabel* _expected;
    QLabel* _runs;
    bool _running = false;
    quint64 _serial = 0;
    QFutureWatcher<FilterBacktestResult> _watcher;
};
