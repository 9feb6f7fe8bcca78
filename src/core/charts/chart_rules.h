#pragma once

// The value rules every chart view shares. Choice indices follow the label order
// 大/小, 奇/偶, 质/合 and routes 0/1/2; -1 means the row has no value.
namespace ChartRules {

// Remainder in 0 … m-1 also for negative values.
inline int mod(int v, int m) {
    const int r = v % m;
    return r < 0 ? r + m : r;
}
inline int route(int v) {
    return mod(v, 3);
}
// Digits, tails and spans: small below 5.
inline bool isBig(int v) {
    return v >= 5;
}
inline bool isOdd(int v) {
    return v % 2 != 0;
}
// 1 counts as prime.
inline bool isPrime(int d) {
    return d == 1 || d == 2 || d == 3 || d == 5 || d == 7;
}

inline int bigSmallIndex(bool big) {
    return big ? 0 : 1;
}
inline int oddEvenIndex(int v) {
    return isOdd(v) ? 0 : 1;
}
inline int primeIndex(int d) {
    return isPrime(d) ? 0 : 1;
}

// A sum over n positions is small below this.
int sumSmallBelow(int positions);

} // namespace ChartRules
