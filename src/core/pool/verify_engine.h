#pragma once
#include "lottery/lottery_meta.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

enum class VerifyMode { direct, mix };

// "直选", "混选（升序对比）".
QString verifyModeLabel(VerifyMode mode);

struct PeriodVerifyResult {
    QString issue;
    bool hit = false;

    bool operator==(const PeriodVerifyResult&) const = default;
};

struct VerifyResult {
    qint64 totalPeriods = 0;
    qint64 hitPeriods = 0;
    qint64 missPeriods = 0;
    double accuracy = 0.0;
    qint64 maxHitStreak = 0;
    qint64 maxMissStreak = 0;
    qint64 currentOmission = 0;        // misses since the newest hit
    QList<PeriodVerifyResult> periods; // oldest first, skipped draws left out

    // accuracy × 100 with one decimal and "%": "66.7%".
    QString accuracyPercent() const;
    // The result before any run: all zero, no periods.
    static const VerifyResult& empty();

    bool operator==(const VerifyResult&) const = default;
};

// What a pool of the same size, picked at random, scores on the same draws: the yardstick that
// tells whether a pool beats chance.
struct RandomBaseline {
    double accuracy = 0.0; // expected accuracy over all random pools
    double sigma = 0.0;    // standard deviation of that accuracy; 0 when it cannot vary

    // How many sigmas `observed` lies above (positive) or below the baseline; absent when sigma is 0.
    std::optional<double> deviations(double observed) const;
    // "随机基准 12.50% · 高出 1.8σ"
    QString text(double observed) const;

    bool operator==(const RandomBaseline&) const = default;
};

// A pool of numbers of one digit count held as one flag per number: no text per entry, so a
// pool of 100000 builds and tests within a frame. Hits exactly where the text pool does.
class DigitPool {
public:
    static constexpr int kMaxDigits = 5;

    explicit DigitPool(int digits);
    int digits() const { return _digits; }
    // A number of at most `digits` ASCII digits, read left-padded with zeros; false for anything else.
    bool add(QStringView number);
    // The same for a number already read: false when it has more than `digits` digits.
    bool addValue(int value);
    bool containsValue(int value) const { return value >= 0 && value < _flags.size() && _flags[value]; }
    qsizetype size() const { return _size; } // distinct numbers

private:
    int _digits;
    QList<bool> _flags;
    qsizetype _size = 0;
};

// Tests a pool of numbers against a draw history. Pure and synchronous.
class VerifyEngine {
public:
    // `draws` oldest first; `positions` ascending indices 0 (万) … 4 (个). Draws whose code does
    // not give at least five integers take no part.
    static VerifyResult run(const QList<DrawRecord>& draws, VerifyMode mode, const QSet<QString>& pool,
                            const QList<int>& positions);
    // The same over a digit pool; a pool whose digit count differs from the positions never hits.
    static VerifyResult run(const QList<DrawRecord>& draws, VerifyMode mode, const DigitPool& pool,
                            const QList<int>& positions);

    // A random pool holds `poolSize` distinct entries out of those that can hit at all: the 10^N
    // numbers in direct mode; in mix mode the ascending ones, less the pair (two positions) and
    // triple (three positions) that never hit. Exact over the draws the run would count.
    static RandomBaseline randomBaseline(const QList<DrawRecord>& draws, VerifyMode mode, qint64 poolSize,
                                         const QList<int>& positions);
    // How many entries of `positionCount` digits can ever hit in `mode`.
    static qint64 entrySpace(VerifyMode mode, int positionCount);

    // Split at "," when there is one, else at runs of white space; absent when a piece is not an integer.
    static std::optional<QList<int>> parseDrawCode(const QString& code);

    // Direct: the picked digits joined must be in the pool. Mix: the picked digits ascending; a
    // pair of two or a triple of three equal digits never hits.
    static bool checkHit(const QList<int>& digits, const QList<int>& positions, const QSet<QString>& pool,
                          VerifyMode mode);
};
