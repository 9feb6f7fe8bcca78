#include "pool/verify_engine.h"

#include <QTest>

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

} // namespace

class TestVerifyEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        const auto parsed = VerifyEngine::_parseDrawCode(code);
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
        QTest::newRow("mix reversed")
            << Digits{1, 2, 3, 5, 0} << tenOne << Pool{u"05"_qs} << VerifyMode::mix << true;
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
        QTest::newRow("no positions")
            << Digits{1, 2, 3, 0, 5} << Positions{} << Pool{u""_qs} << VerifyMode::direct << false;
        QTest::newRow("empty pool") << Digits{1, 2, 3, 0, 5} << tenOne << Pool{} << VerifyMode::direct
                                    << false;
        QTest::newRow("position past the digits") << Digits{1, 2, 3, 0, 5} << Positions{4, 5}
                                                  << Pool{u"50"_qs, u"5"_qs} << VerifyMode::direct << false;
        QTest::newRow("negative position")
            << Digits{1, 2, 3, 0, 5} << Positions{-1, 4} << Pool{u"55"_qs} << VerifyMode::direct << false;
        QTest::newRow("pieces above 9 join as text")
            << Digits{12, 3, 0, 0, 0} << Positions{0, 1} << Pool{u"123"_qs} << VerifyMode::direct << true;
        QTest::newRow("mix sorts numbers, not text")
            << Digits{12, 3, 0, 0, 0} << Positions{0, 1} << Pool{u"312"_qs} << VerifyMode::mix << true;
    }
    void checkHit() {
        QFETCH(Digits, digits);
        QFETCH(Positions, positions);
        QFETCH(Pool, pool);
        QFETCH(VerifyMode, mode);
        QFETCH(bool, hit);
        QCOMPARE(VerifyEngine::_checkHit(digits, positions, pool, mode), hit);
        // The run walks the same rule over parsed codes.
        QStringList pieces;
        for (int d : digits)
            pieces << QString::number(d);
        const VerifyResult r = VerifyEngine::run(history({pieces.join(u',')}), mode, pool, positions);
        QCOMPARE(r.hitPeriods, hit ? 1 : 0);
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
        QTest::newRow("streaks") << QStringList{h, h, m, h, m, m} << u"001H 002H 003M 004H 005M 006M"_qs
                                 << qint64(2) << qint64(2) << qint64(2) << u"50.0%"_qs;
        QTest::newRow("newest hit") << QStringList{m, m, m, h} << u"001M 002M 003M 004H"_qs << qint64(1)
                                    << qint64(3) << qint64(0) << u"25.0%"_qs;
        QTest::newRow("misses only") << QStringList{m, m, m} << u"001M 002M 003M"_qs << qint64(0) << qint64(3)
                                     << qint64(3) << u"0.0%"_qs;
        QTest::newRow("two of three") << QStringList{h, m, h} << u"001H 002M 003H"_qs << qint64(1)
                                      << qint64(1) << qint64(0) << u"66.7%"_qs;
        // Skipped draws break no streak and count nowhere.
        QTest::newRow("malformed skipped")
            << QStringList{h, u""_qs, u"1,2,x,4,5"_qs, u"1,2,3,4"_qs, h, m} << u"001H 005H 006M"_qs
            << qint64(2) << qint64(1) << qint64(1) << u"66.7%"_qs;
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

    void emptyResultIsTheRunOverNothing() {
        QCOMPARE(VerifyEngine::run({}, VerifyMode::mix, {u"12"_qs}, {3, 4}), VerifyResult::empty());
        QCOMPARE(VerifyResult::empty().accuracy, 0.0);
        QVERIFY(VerifyResult::empty().periods.isEmpty());
        QCOMPARE(&VerifyResult::empty(), &VerifyResult::empty());
        QCOMPARE(verifyModeLabel(VerifyMode::direct), u"直选"_qs);
        QCOMPARE(verifyModeLabel(VerifyMode::mix), u"混选（升序对比）"_qs);
    }
};

QTEST_GUILESS_MAIN(TestVerifyEngine)
#include "tst_verify_engine.moc"
