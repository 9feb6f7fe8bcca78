/*
 * Tests VerifyEngine, which reads draw codes into digit lists and decides whether a draw hits a
 * pool of numbers at chosen positions in direct or mix mode. It also runs that rule over a history
 * to count hits, misses, streaks and accuracy. The helpers build histories with numbered issues,
 * turn results into H/M strings, and enumerate every pool of a given size. That enumeration lets
 * randomBaseline be checked against a brute-force mean and deviation. Several slots also require
 * DigitPool to give exactly the same VerifyResult as a QSet of strings.
 */
#include "pool/verify_engine.h"

#include <QTest>
#include <cmath>
#include <numeric>

using Digits = QList<int>;
using Positions = QList<int>;
using Pool = QSet<QString>;

namespace {

// Issues 001, 002, … in list order (oldest first).
QList<DrawRecord> history(const QStringList& codes) {
    QList<DrawRecord> out;
    for (qsizetype i = 0; i < codes.size(); ++i)
        out << DrawRecord{QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), codes.at(i),
                          std::nullopt};
    return out;
}

QString outcomes(const VerifyResult& r) {
    QString s;
    for (const PeriodVerifyResult& p : r.periods)
        s += p.issue + (p.hit ? u'H' : u'M') + u' ';
    return s.trimmed();
}

// Every entry a random pool may hold: all N-digit numbers, or in mix the ascending ones that can hit.
QStringList entries(VerifyMode mode, int n) {
    QStringList out;
    int limit = 1;
    // limit becomes 10^n, for example 100 for two positions.
    for (int i = 0; i < n; ++i)
        limit *= 10;
    for (int v = 0; v < limit; ++v) {
        const QString e = QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0'));
        if (mode == VerifyMode::mix) {
            QString sorted = e;
            std::sort(sorted.begin(), sorted.end());
            // allEqual holds when every character matches the first, as in 55 or 222.
            const bool allEqual = e.count(e.front()) == n;
            // Mix keeps only entries whose digits never decrease, and drops all-equal entries of
            // two or three digits. With n = 2 this leaves 55 non-decreasing pairs minus 10
            // doubles, which is 45, the count entrySpace must give. All-equal entries of four or
            // five digits stay.
            if (sorted != e || ((n == 2 || n == 3) && allEqual))
                continue;
        }
        out << e;
    }
    return out;
}

// Mean and population deviation of the accuracy over every pool of `size` entries.
std::pair<double, double> enumerate(const QList<DrawRecord>& draws, VerifyMode mode, const QList<int>& positions,
                                    int size) {
    const QStringList all = entries(mode, int(positions.size()));
    // pick holds size strictly increasing indices into all, starting at 0, 1, …, size-1. The loop
    // steps it through every combination in lexicographic order, and each combination is one pool.
    QList<int> pick(size);
    std::iota(pick.begin(), pick.end(), 0);
    double sum = 0, sumSquares = 0;
    qint64 pools = 0;
    while (true) {
        QSet<QString> pool;
        for (int i : pick)
            pool << all.at(i);
        const double a = VerifyEngine::run(draws, mode, pool, positions).accuracy;
        sum += a;
        sumSquares += a * a;
        ++pools;
        int i = size - 1;
        // Find the rightmost index that can still grow; index i tops out at all.size() - size + i.
        // For example, with 10 entries and size 3 the last index stops at 9 and the middle one at
        // 8.
        while (i >= 0 && pick[i] == int(all.size()) - size + i)
            --i;
        // No index can grow, so the last combination has already been run.
        if (i < 0)
            break;
        ++pick[i];
        // Refill the indices after i with the smallest increasing run. For example, {0,4,9} over
        // 10 entries becomes {0,5,6}.
        for (int j = i + 1; j < size; ++j)
            pick[j] = pick[j - 1] + 1;
    }
    const double mean = sum / double(pools);
    // Population variance is computed as E[a²] − mean². It is clamped at zero because rounding can
    // leave a tiny negative value when every pool has the same accuracy.
    return {mean, std::sqrt(std::max(0.0, sumSquares / double(pools) - mean * mean))};
}

} // namespace

class TestVerifyEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // These rows fix the parser's rules. A comma anywhere makes commas the only separator;
    // otherwise runs of white space split the code. Each piece is trimmed and read as a signed
    // integer, with no check on the range 0–9 or on the number of pieces. One empty, blank,
    // non-numeric, fractional or out-of-int piece rejects the whole code, and "1 2,3" fails
    // because "1 2" is not a number.
    void parseDrawCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<Digits>("digits");
        QTest::newRow("commas") << u"1,2,3,0,5"_qs << true << Digits{1, 2, 3, 0, 5};
        QTest::newRow("commas with spaces") << u" 1 , 2,3 ,0,5"_qs << true << Digits{1, 2, 3, 0, 5};
        QTest::newRow("white space runs") << u"1  2\t3 0\n5"_qs << true << Digits{1, 2, 3, 0, 5};
        QTest::newRow("white space around") << u" 1 2 3 0 5 "_qs << true << Digits{1, 2, 3, 0, 5};
        QTest::newRow("comma wins over spaces") << u"1 2,3"_qs << false << Digits{};
        QTest::newRow("four digits") << u"1,2,3,4"_qs << true << Digits{1, 2, 3, 4};
        QTest::newRow("signs and zeros") << u"+1,-2,07,0,5"_qs << true << Digits{1, -2, 7, 0, 5};
        QTest::newRow("empty") << QString() << false << Digits{};
        QTest::newRow("blank") << u"   "_qs << false << Digits{};
        QTest::newRow("letter") << u"1,2,x,4,5"_qs << false << Digits{};
        QTest::newRow("empty piece") << u"1,2,,4,5"_qs << false << Digits{};
        QTest::newRow("fraction") << u"1,2,3.0,4,5"_qs << false << Digits{};
        QTest::newRow("overflow") << u"1,2,99999999999,4,5"_qs << false << Digits{};
    }
    void parseDrawCode() {
        QFETCH(QString, code);
        QFETCH(bool, readable);
        QFETCH(Digits, digits);
        const auto parsed = VerifyEngine::parseDrawCode(code);
        QCOMPARE(parsed.has_value(), readable);
        if (readable)
            QCOMPARE(*parsed, digits);
    }

    void checkHit_data() {
        QTest::addColumn<Digits>("digits");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<Pool>("pool");
        QTest::addColumn<VerifyMode>("mode");
        QTest::addColumn<bool>("hit");
        // Positions index the digit list from the left, so {3,4} takes the fourth and fifth digits
        // and 1,2,3,0,5 yields 05.
        const Positions tenOne{3, 4};
        const Positions lastThree{2, 3, 4};
        QTest::newRow("direct in order")
            << Digits{1, 2, 3, 0, 5} << tenOne << Pool{u"05"_qs} << VerifyMode::direct << true;
        QTest::newRow("direct reversed")
            << Digits{1, 2, 3, 5, 0} << tenOne << Pool{u"05"_qs} << VerifyMode::direct << false;
        QTest::newRow("direct pair") << Digits{1, 2, 3, 5, 5} << tenOne << Pool{u"55"_qs}
                                     << VerifyMode::direct << true;
        QTest::newRow("mix in order")
            << Digits{1, 2, 3, 0, 5} << tenOne << Pool{u"05"_qs} << VerifyMode::mix << true;
        // Mix compares the drawn digits sorted ascending with the entry, so both 0,5 and 5,0 hit
        // 05. A descending entry such as 50 can never hit.
        QTest::newRow("mix reversed")
            << Digits{1, 2, 3, 5, 0} << tenOne << Pool{u"05"_qs} << VerifyMode::mix << true;
        // In mix, a drawn pair or triple of equal digits never hits, even when the matching entry
        // is in the pool; four equal digits still do.
        QTest::newRow("mix pair excluded")
            << Digits{1, 2, 3, 5, 5} << tenOne << Pool{u"55"_qs} << VerifyMode::mix << false;
        QTest::newRow("mix descending entry never")
            << Digits{1, 2, 3, 5, 0} << tenOne << Pool{u"50"_qs} << VerifyMode::mix << false;
        QTest::newRow("mix two equal of three")
            << Digits{0, 0, 2, 1, 2} << lastThree << Pool{u"122"_qs} << VerifyMode::mix << true;
        QTest::newRow("mix triple excluded")
            << Digits{0, 0, 2, 2, 2} << lastThree << Pool{u"222"_qs} << VerifyMode::mix << false;
        QTest::newRow("mix four equal allowed")
            << Digits{1, 1, 1, 1, 0} << Positions{0, 1, 2, 3} << Pool{u"1111"_qs} << VerifyMode::mix << true;
        // An empty position list hits nothing, even against the empty entry.
        QTest::newRow("no positions")
            << Digits{1, 2, 3, 0, 5} << Positions{} << Pool{u""_qs} << VerifyMode::direct << false;
        QTest::newRow("empty pool") << Digits{1, 2, 3, 0, 5} << tenOne << Pool{} << VerifyMode::direct
                                    << false;
        // Position 5 is past the last of the five digits, so the draw misses rather than matching
        // the shorter entry 5.
        QTest::newRow("position past the digits") << Digits{1, 2, 3, 0, 5} << Positions{4, 5}
                                                  << Pool{u"50"_qs, u"5"_qs} << VerifyMode::direct << false;
        QTest::newRow("negative position")
            << Digits{1, 2, 3, 0, 5} << Positions{-1, 4} << Pool{u"55"_qs} << VerifyMode::direct << false;
        // Read as text, 12 and 3 would match the entry 123; such a draw is no draw of digits.
        QTest::newRow("piece above 9")
            << Digits{12, 3, 0, 0, 0} << Positions{0, 1} << Pool{u"123"_qs} << VerifyMode::direct << false;
        QTest::newRow("piece above 9 in mix")
            << Digits{12, 3, 0, 0, 0} << Positions{0, 1} << Pool{u"312"_qs} << VerifyMode::mix << false;
        // Negative digits miss, just like digits above 9.
        QTest::newRow("negative piece")
            << Digits{-1, 3, 0, 0, 0} << Positions{0, 1} << Pool{u"-13"_qs} << VerifyMode::direct << false;
    }
    void checkHit() {
        QFETCH(Digits, digits);
        QFETCH(Positions, positions);
        QFETCH(Pool, pool);
        QFETCH(VerifyMode, mode);
        QFETCH(bool, hit);
        QCOMPARE(VerifyEngine::checkHit(digits, positions, pool, mode), hit);
        // The run walks the same rule over parsed codes.
        QStringList pieces;
        // The digits are rebuilt into a comma code so run parses them back. A digit of 12 becomes
        // the piece "12", which run must skip, so hitPeriods is 0 exactly when checkHit is false.
        for (int d : digits)
            pieces << QString::number(d);
        const VerifyResult r = VerifyEngine::run(history({pieces.join(u',')}), mode, pool, positions);
        QCOMPARE(r.hitPeriods, hit ? 1 : 0);
        // So does the digit pool, fed the entries that spell as many digits as there are positions.
        DigitPool flags(int(positions.size()));
        for (const QString& e : pool)
            if (e.size() == positions.size())
                QVERIFY(flags.add(e) || positions.isEmpty());
        // The whole VerifyResult must equal the text-pool run, not just the hit count.
        QCOMPARE(VerifyEngine::run(history({pieces.join(u',')}), mode, flags, positions), r);
    }

    void digitPoolEntries() {
        // A three-position pool takes up to three ASCII digits and pads shorter ones, so 7 and 007
        // are one value and the size ends at 2. Too long, signed, full-width and empty text are
        // all refused.
        DigitPool pool(3);
        QVERIFY(pool.add(u"123"_qs));
        QVERIFY(pool.add(u"7"_qs)); // 007
        QVERIFY(pool.add(u"007"_qs));
        QVERIFY(!pool.add(u"1234"_qs));
        QVERIFY(!pool.add(u"-12"_qs));
        QVERIFY(!pool.add(u"１２"_qs)); // full-width digits
        QVERIFY(!pool.add(QString()));
        QCOMPARE(pool.size(), 2);
        QVERIFY(pool.containsValue(7) && pool.containsValue(123) && !pool.containsValue(12));
        // DigitPool(0) and DigitPool(6) accept no entry at all.
        QVERIFY(!DigitPool(0).add(u"1"_qs));
        QVERIFY(!DigitPool(6).add(u"1"_qs));
    }

    // Both pool forms over a history of every kind of draw, in both modes.
    void digitPoolRunsLikeTheTextPool_data() {
        QTest::addColumn<VerifyMode>("mode");
        QTest::addColumn<Positions>("positions");
        QTest::newRow("direct 十个") << VerifyMode::direct << Positions{3, 4};
        QTest::newRow("mix 百十个") << VerifyMode::mix << Positions{2, 3, 4};
        QTest::newRow("mix 前二") << VerifyMode::mix << Positions{0, 1};
        QTest::newRow("direct all five") << VerifyMode::direct << Positions{0, 1, 2, 3, 4};
    }
    void digitPoolRunsLikeTheTextPool() {
        QFETCH(VerifyMode, mode);
        QFETCH(Positions, positions);
        QStringList codes;
        for (int i = 0; i < 400; ++i) {
            // 7919 shares no factor with 100000, so the 400 values of i*7919+13 are distinct. Each
            // value is split into its five decimal digits.
            const int v = (i * 7919 + 13) % 100000;
            codes << QStringLiteral("%1,%2,%3,%4,%5").arg(v / 10000).arg(v / 1000 % 10).arg(v / 100 % 10).arg(v / 10 % 10).arg(v % 10);
        }
        // Then come a short code, a code with a letter, a piece above 9, and a space-separated
        // code; only the last is readable.
        codes << u"1,2,3,4"_qs << u"1,2,x,4,5"_qs << u"1,2,3,4,10"_qs << u"1 2 3 4 5"_qs;
        const int n = int(positions.size());
        Pool text;
        DigitPool digits(n);
        // A third of all numbers, spread over the space.
        const int space = int(VerifyEngine::entrySpace(VerifyMode::direct, n));
        for (int i = 0; i < space; i += 3) {
            // i*37 mod space visits every third step. Because 37 shares no factor with powers of
            // ten, the values stay distinct, so both pools get the same count.
            const QString e = QStringLiteral("%1").arg((i * 37) % space, n, 10, QLatin1Char('0'));
            text << e;
            digits.add(e);
        }
        QCOMPARE(digits.size(), text.size());
        const VerifyResult r = VerifyEngine::run(history(codes), mode, text, positions);
        // The check needs both hits and misses; a history that only hit or only missed would make
        // the equality below weak.
        QVERIFY(r.hitPeriods > 0 && r.missPeriods > 0);
        QCOMPARE(VerifyEngine::run(history(codes), mode, digits, positions), r);
    }

    // Positions {个}, pool {"1"}: a code ending in 1 hits, in 0 misses.
    void run_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("periods");
        QTest::addColumn<qint64>("maxHit");
        QTest::addColumn<qint64>("maxMiss");
        QTest::addColumn<qint64>("omission");
        QTest::addColumn<QString>("percent");
        const QString h = u"1,2,3,4,1"_qs, m = u"1,2,3,4,0"_qs;
        // H H M H M M gives a longest hit run of 2 and a longest miss run of 2. The two misses
        // after the newest hit are the current omission, and 3 of 6 prints as 50.0%.
        QTest::newRow("streaks") << QStringList{h, h, m, h, m, m} << u"001H 002H 003M 004H 005M 006M"_qs
                                 << qint64(2) << qint64(2) << qint64(2) << u"50.0%"_qs;
        QTest::newRow("newest hit") << QStringList{m, m, m, h} << u"001M 002M 003M 004H"_qs << qint64(1)
                                    << qint64(3) << qint64(0) << u"25.0%"_qs;
        QTest::newRow("misses only") << QStringList{m, m, m} << u"001M 002M 003M"_qs << qint64(0) << qint64(3)
                                     << qint64(3) << u"0.0%"_qs;
        // 2 of 3 is 66.666…%, printed with one decimal as 66.7%.
        QTest::newRow("two of three") << QStringList{h, m, h} << u"001H 002M 003H"_qs << qint64(1)
                                      << qint64(1) << qint64(0) << u"66.7%"_qs;
        // Skipped draws break no streak and count nowhere.
        QTest::newRow("malformed skipped")
            << QStringList{h, u""_qs, u"1,2,x,4,5"_qs, u"1,2,3,4"_qs, h, m} << u"001H 005H 006M"_qs
            << qint64(2) << qint64(1) << qint64(1) << u"66.7%"_qs;
        // In the row above, 001 and 005 form a two-hit streak across three skipped issues. Here
        // the draw containing 10 is dropped the same way, so issue 002 never appears.
        QTest::newRow("piece above 9 skipped")
            << QStringList{h, u"1,2,3,4,10"_qs, m} << u"001H 003M"_qs << qint64(1) << qint64(1) << qint64(1)
            << u"50.0%"_qs;
        // With no readable draw there are no periods, every count is zero, and the accuracy text
        // is 0.0%.
        QTest::newRow("nothing readable")
            << QStringList{u"1,2,3,4"_qs} << QString() << qint64(0) << qint64(0) << qint64(0) << u"0.0%"_qs;
    }
    void run() {
        QFETCH(QStringList, codes);
        QFETCH(QString, periods);
        QFETCH(qint64, maxHit);
        QFETCH(qint64, maxMiss);
        QFETCH(qint64, omission);
        QFETCH(QString, percent);
        // Every row uses direct mode, the pool {1} and position 4 only.
        const VerifyResult r = VerifyEngine::run(history(codes), VerifyMode::direct, {u"1"_qs}, {4});
        QCOMPARE(outcomes(r), periods);
        QCOMPARE(r.hitPeriods, qint64(periods.count(u'H')));
        QCOMPARE(r.missPeriods, qint64(periods.count(u'M')));
        QCOMPARE(r.totalPeriods, r.hitPeriods + r.missPeriods);
        QCOMPARE(r.maxHitStreak, maxHit);
        QCOMPARE(r.maxMissStreak, maxMiss);
        QCOMPARE(r.currentOmission, omission);
        QCOMPARE(r.accuracyPercent(), percent);
    }

    // The baseline against the average over every possible pool of the same size.
    void randomBaselineMatchesEveryPool_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<VerifyMode>("mode");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<int>("size");
        // The short code 1,2,3,4 is skipped, and 55 and 999 never hit in mix. The baseline must
        // treat such draws the same way run does in the brute force.
        const QStringList mixed{u"1,2,3,0,5"_qs, u"1,2,3,5,0"_qs, u"1,2,3,5,5"_qs, u"1,2,3,4,6"_qs,
                                u"9,9,9,9,9"_qs, u"0,1,2,3,4"_qs, u"1,2,3,4"_qs,   u"4,4,4,1,1"_qs};
        // Every draw ends in 1, and the pools are 5 of the 10 digits. Half of them hold 1 and hit
        // every draw, so the spread is as wide as possible.
        QTest::newRow("one position, same digit") << QStringList(4, u"1,2,3,4,1"_qs) << VerifyMode::direct
                                                  << Positions{4} << 5;
        QTest::newRow("one position") << mixed << VerifyMode::direct << Positions{4} << 3;
        QTest::newRow("direct two") << mixed << VerifyMode::direct << Positions{3, 4} << 2;
        QTest::newRow("mix two, pairs never hit") << mixed << VerifyMode::mix << Positions{3, 4} << 2;
        QTest::newRow("mix three, triples never hit") << mixed << VerifyMode::mix << Positions{1, 2, 3} << 1;
    }
    void randomBaselineMatchesEveryPool() {
        QFETCH(QStringList, codes);
        QFETCH(VerifyMode, mode);
        QFETCH(Positions, positions);
        QFETCH(int, size);
        // enumerate calls run once per possible pool, so the rows keep the entry space and the
        // pool size small.
        const auto [mean, sigma] = enumerate(history(codes), mode, positions, size);
        const RandomBaseline b = VerifyEngine::randomBaseline(history(codes), mode, size, positions);
        QVERIFY2(std::abs(b.accuracy - mean) < 1e-9, qPrintable(QString::number(b.accuracy) + u" vs "_qs + QString::number(mean)));
        QVERIFY2(std::abs(b.sigma - sigma) < 1e-9, qPrintable(QString::number(b.sigma) + u" vs "_qs + QString::number(sigma)));
        // Each row is chosen so that pools differ in accuracy; a zero sigma would leave the
        // deviation check untested.
        QVERIFY(sigma > 0);
    }

    void randomBaselineText_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<VerifyMode>("mode");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<Pool>("pool");
        QTest::addColumn<QString>("text");
        const QStringList ones(4, u"1,2,3,4,1"_qs);
        const QStringList four{u"1,2,3,4,1"_qs, u"1,2,3,4,2"_qs, u"1,2,3,4,3"_qs, u"1,2,3,4,4"_qs};
        // Half of all pools hold 1 and hit every draw, half hit none: 50% ± 50%.
        QTest::newRow("one sigma") << ones << VerifyMode::direct << Positions{4}
                                   << Pool{u"1"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs} << u"随机基准 50.00% · 高出 1.0σ"_qs;
        // Draws end in 1 to 4. A pool of 5 digits holds k of those four, which is hypergeometric
        // with mean 2 and variance 2/3, so accuracy has a sigma of √(2/3)/4 ≈ 0.204. An accuracy
        // of 0% is then (0 − 0.5)/0.204 ≈ 2.4σ below.
        QTest::newRow("below") << four << VerifyMode::direct << Positions{4}
                               << Pool{u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs} << u"随机基准 50.00% · 低于 2.4σ"_qs;
        // This pool holds 1 and 2 and scores exactly the mean, so the text gives no sigma figure.
        QTest::newRow("level") << four << VerifyMode::direct << Positions{4}
                               << Pool{u"1"_qs, u"2"_qs, u"7"_qs, u"8"_qs, u"9"_qs} << u"随机基准 50.00% · 持平"_qs;
        // 9 of the 45 ascending pairs; the pair 55 is a sure miss for every pool.
        QTest::newRow("mix") << QStringList{u"1,2,3,0,5"_qs, u"1,2,3,5,0"_qs, u"1,2,3,5,5"_qs, u"1,2,3,4,6"_qs}
                             << VerifyMode::mix << Positions{3, 4}
                             << Pool{u"05"_qs, u"12"_qs, u"13"_qs, u"14"_qs, u"15"_qs, u"16"_qs, u"17"_qs, u"18"_qs, u"19"_qs}
                             << u"随机基准 15.00% · 高出 1.6σ"_qs;
        // In direct mode, a pool of all 100 two-digit numbers is the whole space. Every pool that
        // size hits every draw, so the text shows the rate alone.
        QStringList all;
        for (int i = 0; i < 100; ++i)
            all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const Pool full(all.cbegin(), all.cend());
        QTest::newRow("whole space, no spread") << four << VerifyMode::direct << Positions{3, 4} << full
                                                << u"随机基准 100.00%"_qs;
        // 100 entries in mix are more than the 45 that can hit: every pool is the whole space.
        QTest::newRow("mix beyond its space") << QStringList{u"1,2,3,0,5"_qs, u"1,2,3,5,5"_qs} << VerifyMode::mix
                                              << Positions{3, 4} << full << u"随机基准 50.00%"_qs;
    }
    void randomBaselineText() {
        QFETCH(QStringList, codes);
        QFETCH(VerifyMode, mode);
        QFETCH(Positions, positions);
        QFETCH(Pool, pool);
        QFETCH(QString, text);
        const VerifyResult r = VerifyEngine::run(history(codes), mode, pool, positions);
        // randomBaseline takes only the pool's size; text then places this pool's accuracy against
        // it.
        QCOMPARE(VerifyEngine::randomBaseline(history(codes), mode, pool.size(), positions).text(r.accuracy), text);
    }

    void entrySpaces() {
        // Direct gives 10^n. Mix counts non-decreasing digit strings, C(n+9, n), less the ten
        // all-equal ones for two or three positions: 55−10 = 45, 220−10 = 210, then 715 and 2002.
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::direct, 2), 100);
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::direct, 5), 100000);
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::mix, 2), 45);
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::mix, 3), 210);
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::mix, 4), 715);
        QCOMPARE(VerifyEngine::entrySpace(VerifyMode::mix, 5), 2002);
        // This cross-checks the closed counts against the entries helper itself.
        for (int n = 2; n <= 5; ++n)
            QCOMPARE(VerifyEngine::entrySpace(VerifyMode::mix, n), entries(VerifyMode::mix, n).size());
    }

    void emptyResultIsTheRunOverNothing() {
        // A run over no draws must equal the shared empty result, whose accuracy is 0 and which
        // has no periods.
        QCOMPARE(VerifyEngine::run({}, VerifyMode::mix, {u"12"_qs}, {3, 4}), VerifyResult::empty());
        QCOMPARE(VerifyResult::empty().accuracy, 0.0);
        QVERIFY(VerifyResult::empty().periods.isEmpty());
        // empty() hands out one object, so every call returns the same address.
        QCOMPARE(&VerifyResult::empty(), &VerifyResult::empty());
        QCOMPARE(verifyModeLabel(VerifyMode::direct), u"直选"_qs);
        QCOMPARE(verifyModeLabel(VerifyMode::mix), u"混选（升序对比）"_qs);
    }
};

QTEST_GUILESS_MAIN(TestVerifyEngine)
#include "tst_verify_engine.moc"
