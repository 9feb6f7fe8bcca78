#pragma once
#include <QWidget>
#include <functional>

class LotteryProvider;
class NumberBall;
class QLabel;
class QPushButton;
class QBoxLayout;
class QVBoxLayout;
class QHBoxLayout;

// The countdown badge: painted at a fixed size so a tick repaints this widget and nothing else.
class CountdownBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountdownBadge(QWidget* parent = nullptr);
    void setSeconds(int s);
    QString text() const;
    QSize sizeHint() const override;

    // s seconds as mm:ss, minutes not capped at 59.
    static QString formatCountdown(int s);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int _seconds = 0;
};

// The strip above the content: lottery button, issue, drawn digits and the countdown.
class LotteryHeader : public QWidget {
    Q_OBJECT
public:
    LotteryHeader(LotteryProvider* lottery, std::function<void(const QString&)> onLotteryChanged,
                  QWidget* parent = nullptr);

    bool isTwoLine() const { return _twoLine; }
    static QColor ballColor(int position);

public Q_SLOTS:
    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showLotteryPicker();
    void relayout(bool twoLine);

    LotteryProvider* _lottery;
    std::function<void(const QString&)> _onLotteryChanged;
    QPushButton* _lotteryButton;
    QLabel* _periodLabel;
    QWidget* _balls;
    QHBoxLayout* _ballsLayout;
    QList<NumberBall*> _ballWidgets;
    CountdownBadge* _badge;
    QVBoxLayout* _root;
    bool _twoLine = false;
    bool _laidOut = false;
};
