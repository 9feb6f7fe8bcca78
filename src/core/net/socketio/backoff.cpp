/*
 * Produces jittered exponential reconnect delays; each duration() call counts one attempt until
 * reset().
 */
#include "net/socketio/backoff.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

Backoff::Backoff(int minMs, int maxMs, double factor, Random random)
    : _min(qMax(1, minMs)), _max(qMax(_min, maxMs)), _factor(std::clamp(factor, 0.0, 0.99)),
      _random(random ? std::move(random) : Random([] { return QRandomGenerator::global()->generateDouble(); })) {}

int Backoff::duration() {
    const int exponent = std::min(_attempts, 30);
    ++_attempts;
    const double base = std::min(double(_max), double(_min) * std::pow(2.0, exponent));
    const double rand = std::clamp(_random(), 0.0, 1.0);
    const double deviation = std::floor(rand * _factor * base);
    // Same coin as the reference client: the first decimal of the draw picks the direction.
    const bool add = (int(std::floor(rand * 10)) & 1) != 0;
    // With the defaults, attempt 0 and a draw of 0.37 give base 2000 and deviation
    // floor(0.37×0.5×2000)=370; floor(3.7)=3 is odd, so the delay is 2370 ms. From attempt 3 the
    // base is capped at 10000, and any upward jitter is cut back to it.
    const double ms = add ? base + deviation : base - deviation;
    return std::max(1, int(std::min(ms, double(_max))));
}
