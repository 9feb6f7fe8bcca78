#pragma once
#include <QtGlobal>
#include <functional>

// Reconnection delays: min × 2^attempt capped at max, then jittered by ±factor and kept
// within 1..max. The exponent is capped and the jitter applied after the cap, so delays keep
// spreading (clients do not retry in lockstep), never overflow and never reach zero.
class Backoff {
public:
    using Random = std::function<double()>; // uniform in [0, 1)

    Backoff(int minMs = 2000, int maxMs = 10000, double factor = 0.5, Random random = {});
    int duration();               // the next delay; counts an attempt
    void reset() { _attempts = 0; }
    int attempts() const { return _attempts; }

private:
    int _min, _max;
    double _factor;
    Random _random;
    int _attempts = 0;
};
