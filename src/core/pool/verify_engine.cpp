/*
 * Checks a pool of entries against a history of draws. parseCode reads a draw code, and pickKey
 * takes the digits at the chosen positions, sorted in mix mode. Each hitOf looks that key up,
 * either as text in a QSet or as a value in a DigitPool. walk runs one hit test over all draws and
 * builds the per-period list, streaks, omission and accuracy. randomBaseline gives the accuracy
 * and spread a random pool of the same size would show on the same draws, and entrySpace sizes the
 * key space both use.
 */
#include "pool/verify_engine.h"

#include "util/text_numbers.h"

#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using Digits = QVarLengthArray<int, 8>;

using TextNumbers::readInt;

// `parseDrawCode` without allocating for the usual five digits.
bool parseCode(QStringView code, Digits& out) {
    out.clear();
    if (code.isEmpty())
        return false;
    // A comma anywhere switches to comma-separated values, each trimmed; otherwise pieces split at
    // white space, so "1 2 3 4 5" and "1,2,3,4,5" both give five values.
    if (code.contains(u',')) {
        qsizetype from = 0;
        while (true) {
            const qsizetype comma = code.indexOf(u',', from);
            int v = 0;
            if (!readInt(code.mid(from, comma < 0 ? code.size() - from : comma - from).trimmed(), v))
                return false;
            out.append(v);
            if (comma < 0)
                return true;
            from = comma + 1;
        }
    }
    // White space around the whole code separates nothing.
    const QStringView t = code.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    while (i < t.size()) {
        qsizetype end = i;
        while (end < t.size() && !t[end].isSpace())
            ++end;
        int v = 0;
        if (!readInt(t.mid(i, end - i), v))
            return false;
        out.append(v);
        i = end;
        while (i < t.size() && t[i].isSpace())
            ++i;
    }
    return true;
}

// A drawn piece such as 12 is no digit: read as text it would match the pool entry "12".
bool allDigits(const int* digits, qsizetype count) {
    return std::all_of(digits, digits + count, [](int d) { return d >= 0 && d <= 9; });
}

bool excludedInMix(const Digits& picked) {
    // In mix mode a pair or triple of one repeated digit never counts as a hit, matching the ten
    // keys entrySpace leaves out.
    if (picked.size() == 2)
        return picked[0] == picked[1];
    return picked.size() == 3 && picked[0] == picked[1] && picked[1] == picked[2];
}

// The digits a pool entry must spell for this draw to hit, ascending in mix mode; false when
// the draw cannot hit whatever the pool holds.
bool pickKey(const int* digits, qsizetype count, const QList<int>& positions, VerifyMode mode, Digits& picked) {
    if (positions.isEmpty() || !allDigits(digits, count))
        return false;
    picked.clear();
    for (int p : positions) {
        // A position past the end of the draw means no hit rather than a read out of range.
        if (p < 0 || p >= count)
            return false;
        picked.append(digits[p]);
    }
    if (mode == VerifyMode::mix) {
        if (excludedInMix(picked))
            return false;
        // Sorting makes the key order-free: drawn digits 8 and 3 at the chosen positions give "38"
        // either way.
        std::sort(picked.begin(), picked.end());
    }
    return true;
}

int valueOf(const Digits& picked) {
    int v = 0;
    for (int d : picked)
        v = v * 10 + d;
    return v;
}

// `key` is a scratch text reused between draws.
bool hitOf(const int* digits, qsizetype count, const QList<int>& positions, const QSet<QString>& pool,
           VerifyMode mode, QString& key) {
    Digits picked;
    if (pool.isEmpty() || !pickKey(digits, count, positions, mode, picked))
        return false;
    // Writing into an unshared buffer of the right size allocates nothing.
    key.resize(picked.size());
    QChar* out = key.data();
    for (qsizetype i = 0; i < picked.size(); ++i)
        out[i] = QChar(u'0' + picked[i]);
    return pool.contains(key);
}

bool hitOf(const int* digits, qsizetype count, const QList<int>& positions, const DigitPool& pool,
           VerifyMode mode) {
    Digits picked;
    // A DigitPool built for a different number of digits than there are positions can never match.
    if (pool.size() == 0 || positions.size() != pool.digits() || !pickKey(digits, count, positions, mode, picked))
        return false;
    return pool.containsValue(valueOf(picked));
}

// The walk shared by both pool forms: skips, streaks and the omission.
template <typename Hit>
VerifyResult walk(const QList<DrawRecord>& draws, Hit hitTest) {
    VerifyResult r;
    r.periods.reserve(draws.size());
    Digits digits;
    bool previousHit = false;
    qint64 runLength = 0;
    for (const DrawRecord& draw : draws) {
        // Draws whose code fails to parse, has fewer than five values, or has a value outside 0..9
        // are skipped and are not counted as periods.
        if (!parseCode(draw.code, digits) || digits.size() < 5 || !allDigits(digits.constData(), digits.size()))
            continue;
        const bool hit = hitTest(digits);
        r.periods.append(PeriodVerifyResult{draw.issue, hit});
        // The run grows while hit repeats the previous result and restarts at 1 on a change; the
        // first draw starts at 1 either way, since previousHit begins false and runLength 0.
        runLength = hit == previousHit ? runLength + 1 : 1;
        if (hit) {
            r.maxHitStreak = std::max(r.maxHitStreak, runLength);
            ++r.hitPeriods;
        } else {
            r.maxMissStreak = std::max(r.maxMissStreak, runLength);
            ++r.missPeriods;
        }
        previousHit = hit;
    }
    // The current omission counts the misses at the end of the list, and is zero if the last
    // period hit.
    for (auto it = r.periods.crbegin(); it != r.periods.crend() && !it->hit; ++it)
        ++r.currentOmission;
    r.totalPeriods = r.hitPeriods + r.missPeriods;
    // With no counted draws, accuracy is 0 instead of a division by zero.
    r.accuracy = r.totalPeriods < 1 ? 0.0 : double(r.hitPeriods) / double(r.totalPeriods);
    return r;
}

} // namespace

QString verifyModeLabel(VerifyMode mode) {
    return mode == VerifyMode::direct ? QStringLiteral("直选") : QStringLiteral("混选（升序对比）");
}

QString VerifyResult::accuracyPercent() const {
    return QString::number(accuracy * 100.0, 'f', 1) + u'%';
}

const VerifyResult& VerifyResult::empty() {
    static const VerifyResult none;
    return none;
}

std::optional<QList<int>> VerifyEngine::parseDrawCode(const QString& code) {
    Digits d;
    if (!parseCode(code, d))
        return std::nullopt;
    return QList<int>(d.begin(), d.end());
}

bool VerifyEngine::checkHit(const QList<int>& digits, const QList<int>& positions, const QSet<QString>& pool,
                             VerifyMode mode) {
    QString key;
    return hitOf(digits.constData(), digits.size(), positions, pool, mode, key);
}

VerifyResult VerifyEngine::run(const QList<DrawRecord>& draws, VerifyMode mode, const QSet<QString>& pool,
                               const QList<int>& positions) {
    QString key;
    return walk(draws, [&](const Digits& d) { return hitOf(d.constData(), d.size(), positions, pool, mode, key); });
}

VerifyResult VerifyEngine::run(const QList<DrawRecord>& draws, VerifyMode mode, const DigitPool& pool,
                               const QList<int>& positions) {
    return walk(draws, [&](const Digits& d) { return hitOf(d.constData(), d.size(), positions, pool, mode); });
}

DigitPool::DigitPool(int digits) : _digits(digits) {
    // A digit count outside 1..kMaxDigits leaves _flags empty, so add refuses every number.
    if (digits >= 1 && digits <= kMaxDigits)
        _flags.resize(qsizetype(VerifyEngine::entrySpace(VerifyMode::direct, digits)), false);
}

bool DigitPool::add(QStringView number) {
    // Numbers shorter than the pool's digits are accepted: "7" in a 2-digit pool is value 7, the
    // same entry as "07".
    if (_flags.isEmpty() || number.isEmpty() || number.size() > _digits)
        return false;
    int v = 0;
    for (QChar c : number) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    return addValue(v);
}

bool DigitPool::addValue(int value) {
    if (value < 0 || value >= _flags.size())
        return false;
    // Adding a value again returns true but leaves _size unchanged.
    if (!_flags[value]) {
        _flags[value] = true;
        ++_size;
    }
    return true;
}

std::optional<double> RandomBaseline::deviations(double observed) const {
    // The negated comparison makes a NaN sigma also give no deviation.
    if (!(sigma > 1e-12))
        return std::nullopt;
    return (observed - accuracy) / sigma;
}

QString RandomBaseline::text(double observed) const {
    QString s = QStringLiteral("随机基准 ") + QString::number(accuracy * 100.0, 'f', 2) + u'%';
    if (const auto z = deviations(observed)) {
        const QString size = QString::number(std::abs(*z), 'f', 1);
        // Comparing the rounded text treats any |z| below 0.05 as level.
        if (size == QLatin1String("0.0"))
            s += QStringLiteral(" · 持平");
        else
            s += (*z > 0 ? QStringLiteral(" · 高出 ") : QStringLiteral(" · 低于 ")) + size + u'σ';
    }
    return s;
}

qint64 VerifyEngine::entrySpace(VerifyMode mode, int positionCount) {
    if (positionCount < 1)
        return 0;
    qint64 direct = 1;
    for (int i = 0; i < positionCount; ++i)
        direct *= 10;
    if (mode == VerifyMode::direct)
        return direct;
    // Multisets of N digits: C(N + 9, 9).
    qint64 ascending = 1;
    // Each step leaves the exact integer C(N+i, i); N = 2 gives 55, minus the 10 equal-digit pairs
    // = 45, and N = 3 gives 220 − 10 = 210.
    for (int i = 1; i <= 9; ++i)
        ascending = ascending * (positionCount + i) / i;
    return positionCount == 2 || positionCount == 3 ? ascending - 10 : ascending;
}

RandomBaseline VerifyEngine::randomBaseline(const QList<DrawRecord>& draws, VerifyMode mode, qint64 poolSize,
                                            const QList<int>& positions) {
    const int n = int(positions.size());
    if (n < 1 || n > 5 || poolSize < 1)
        return {};
    // A draw's hit indicator over random pools: P(hit) = p for every eligible draw, and two
    // draws on different entries both hit with q (drawing without replacement); draws on the
    // same entry move together. Counting draws per entry gives the exact variance.
    const qint64 space = entrySpace(mode, n);
    // A pool cannot hold more distinct keys than the space. E.g. with 2 positions in direct mode
    // and 30 entries, p = 0.3 and q = 30·29/(100·99) ≈ 0.088.
    const double m = double(std::min(poolSize, space));
    const double p = m / double(space);
    const double q = space > 1 ? m * (m - 1) / (double(space) * double(space - 1)) : p;

    // Sized for direct keys, which also covers every mix key, since sorted values never exceed
    // 10^n − 1.
    QList<qint32> perEntry(qsizetype(entrySpace(VerifyMode::direct, n)), 0);
    Digits digits;
    Digits picked;
    qint64 counted = 0;
    qint64 eligible = 0;
    double sumSquares = 0; // Σ c² over entries
    for (const DrawRecord& draw : draws) {
        if (!parseCode(draw.code, digits) || digits.size() < 5 || !allDigits(digits.constData(), digits.size()))
            continue;
        ++counted;
        if (!pickKey(digits.constData(), digits.size(), positions, mode, picked))
            continue;
        const int index = valueOf(picked);
        // Going from c to c+1 adds (c+1)² − c² = 2c + 1, which keeps Σc² current without a second
        // pass.
        sumSquares += 2.0 * perEntry[index] + 1.0;
        ++perEntry[index];
        ++eligible;
    }
    if (counted == 0)
        return {};
    const double c = double(eligible);
    // Hits are Σ c_e·X_e over entries. Each X_e has variance p(1−p), each ordered pair of distinct
    // entries has covariance q − p², and Σ over e≠f of c_e·c_f equals c² − Σc².
    const double variance = p * (1 - p) * sumSquares + (q - p * p) * (c * c - sumSquares);
    // Mean and spread are both divided by all counted draws, so draws that cannot hit lower the
    // baseline, just as walk counts them as misses.
    return {p * c / double(counted), std::sqrt(std::max(0.0, variance)) / double(counted)};
}
