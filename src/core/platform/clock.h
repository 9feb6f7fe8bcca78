#pragma once
#include <QDateTime>

// Time source; tests inject a manual clock so countdowns, caches and auto modes run without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : _now(std::move(start)) {}
    QDateTime now() const override { return _now; }
    void set(const QDateTime& t) { _now = t; }
    void advanceMs(qint64 ms) { _now = _now.addMSecs(ms); }

private:
    QDateTime _now;
};
