/*
 * Tests IssueCalculator on issue texts made of an eight-digit yyyyMMdd date and a serial, with an
 * optional separator and zero padding. It checks parsing with and without a LotteryMeta, stepping
 * by periods, period differences, range checks, formatting round trips and short display. It also
 * checks the per-day period count looked up through LotteryCatalogue. kind builds the minimal
 * LotteryMeta these calls read: separator, padding and daily periods.
 */
#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"

#include <QTest>

namespace {
// perDay defaults to 1440; the name is fixed and only matters where a catalogue lookup uses it.
LotteryMeta kind(const QString& sep, int padding, int perDay = 1440) {
    LotteryMeta m;
    m.name = QStringLiteral("测试彩");
    m.issueSeparator = sep;
    m.issueSerialPadding = padding;
    m.dailyPeriods = perDay;
    return m;
}
} // namespace

class TestIssueCalculator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseWithoutKind_data() {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("serial");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("padding");
        // Without a kind, a dash splits date from serial and the padding is the serial's own
        // width. With no dash, the first eight characters are the date and the rest the serial, so
        // "1" gives padding 1 and "057" gives 3.
        QTest::newRow("dash") << u"20260521-0957"_qs << true << QDate(2026, 5, 21) << 957 << u"-"_qs << 4;
        // More than one dash fails, as do fewer than nine characters, a non-digit in the date or
        // an empty serial.
        QTest::newRow("two dashes") << u"2026-0521-0957"_qs << false << QDate() << 0 << QString() << 0;
        QTest::newRow("no separator 9 chars") << u"202605211"_qs << true << QDate(2026, 5, 21) << 1 << QString() << 1;
        QTest::newRow("no separator 3-digit tail") << u"20260521057"_qs << true << QDate(2026, 5, 21) << 57
                                                  << QString() << 3;
        QTest::newRow("8 chars only") << u"20260521"_qs << false << QDate() << 0 << QString() << 0;
        QTest::newRow("empty") << QString() << false << QDate() << 0 << QString() << 0;
        QTest::newRow("letters in date") << u"2026O521-0001"_qs << false << QDate() << 0 << QString() << 0;
        QTest::newRow("empty serial") << u"20260521-"_qs << false << QDate() << 0 << QString() << 0;
        // Out-of-range month or day is not refused but rolls forward: month 13 of 2026 becomes
        // 2027-01-01, and 32 January becomes 1 February.
        QTest::newRow("month 13 rolls over") << u"20261301-0001"_qs << true << QDate(2027, 1, 1) << 1 << u"-"_qs << 4;
        QTest::newRow("day 32 rolls over") << u"20260132-0001"_qs << true << QDate(2026, 2, 1) << 1 << u"-"_qs << 4;
    }
    void parseWithoutKind() {
        QFETCH(QString, issue);
        QFETCH(bool, parses);
        const auto p = IssueCalculator::parse(issue);
        QCOMPARE(p.has_value(), parses);
        if (!parses)
            return;
        QFETCH(QDate, date);
        QFETCH(int, serial);
        QFETCH(QString, separator);
        QFETCH(int, padding);
        QCOMPARE(p->date, date);
        QCOMPARE(p->serial, serial);
        QCOMPARE(p->separator, separator);
        QCOMPARE(p->serialPadding, padding);
    }

    void parseWithKind() {
        const LotteryMeta dash = kind(u"-"_qs, 4);
        const LotteryMeta none = kind(QString(), 3);
        // The last separator splits, so an earlier one stays in the date and fails it.
        QVERIFY(!IssueCalculator::parse(u"2026-0521-0001"_qs, &dash));
        QVERIFY(!IssueCalculator::parse(u"202605210001"_qs, &dash)); // separator missing
        auto p = IssueCalculator::parse(u"20260521-7"_qs, &dash);
        QVERIFY(p);
        // The kind's padding replaces the text's own.
        QCOMPARE(p->serialPadding, 4); // the kind's padding, not the text's
        p = IssueCalculator::parse(u"20260521057"_qs, &none);
        QVERIFY(p);
        QCOMPARE(p->serial, 57);
        QCOMPARE(p->separator, QString());
        QVERIFY(!IssueCalculator::parse(u"2026052"_qs, &none));
        QVERIFY(!IssueCalculator::parse(u"20260521"_qs, &none)); // empty serial
    }

    void addPeriod_data() {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<QString>("expected");
        // Serials run 1..perDay. Stepping past perDay goes to serial 1 of the next day, and
        // stepping before 1 goes to serial perDay of the day before.
        QTest::newRow("simple") << u"20260521-0957"_qs << 1 << 1440 << u"20260521-0958"_qs;
        QTest::newRow("last of day") << u"20260521-1440"_qs << 1 << 1440 << u"20260522-0001"_qs;
        QTest::newRow("first back") << u"20260521-0001"_qs << -1 << 1440 << u"20260520-1440"_qs;
        QTest::newRow("month end") << u"20260531-1440"_qs << 1 << 1440 << u"20260601-0001"_qs;
        // Serial 288 plus 2 with 288 a day: one step gives 20270101-0001, the second gives 0002.
        QTest::newRow("year end") << u"20261231-0288"_qs << 2 << 288 << u"20270101-0002"_qs;
        QTest::newRow("leap day back") << u"20280301-0001"_qs << -1 << 1440 << u"20280229-1440"_qs;
        QTest::newRow("several days") << u"20260521-0100"_qs << 1440 * 3 << 1440 << u"20260524-0100"_qs;
        // Going back 100 serials from 0100 reaches 0288 of the 20th, and 576 more, two whole days,
        // reaches 0288 of the 18th.
        QTest::newRow("several days back") << u"20260521-0100"_qs << -(288 * 2 + 100) << 288 << u"20260518-0288"_qs;
        QTest::newRow("no separator") << u"20260521057"_qs << 5 << 120 << u"20260521062"_qs;
        // Padding is a minimum width: 1 + 99 gives 100, printed in three digits despite padding 2.
        QTest::newRow("serial wider than padding") << u"20260521-01"_qs << 99 << 1440 << u"20260521-100"_qs;
        // A bare number without a date is stepped as a plain integer.
        QTest::newRow("bare integer") << u"123456"_qs << -7 << 1440 << u"123449"_qs;
        // Text that does not parse comes back unchanged.
        QTest::newRow("unparsable") << u"2026-05-21-1"_qs << 3 << 1440 << u"2026-05-21-1"_qs;
        // A per-day count of zero or below is treated as 1440.
        QTest::newRow("zero per day is 1440") << u"20260521-1440"_qs << 1 << 0 << u"20260522-0001"_qs;
        QTest::newRow("negative per day is 1440") << u"20260521-0001"_qs << -1 << -5 << u"20260520-1440"_qs;
    }
    void addPeriod() {
        QFETCH(QString, issue);
        QFETCH(int, n);
        QFETCH(int, perDay);
        QFETCH(QString, expected);
        QCOMPARE(IssueCalculator::addPeriod(issue, n, perDay), expected);
    }

    void diffPeriods_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("perDay");
        QTest::addColumn<int>("expected");
        // The result is b minus a in periods, so a later b is positive.
        QTest::newRow("same day") << u"20260521-0001"_qs << u"20260521-0010"_qs << 1440 << 9;
        QTest::newRow("across midnight") << u"20260521-1440"_qs << u"20260522-0001"_qs << 1440 << 1;
        QTest::newRow("backwards") << u"20260522-0001"_qs << u"20260521-1440"_qs << 1440 << -1;
        // Europe and America change clocks in late March / early November: days stay whole.
        QTest::newRow("across March") << u"20260328-0001"_qs << u"20260330-0001"_qs << 1440 << 2880;
        QTest::newRow("across November") << u"20261031-0100"_qs << u"20261102-0100"_qs << 288 << 576;
        // Unparsable input gives 0 rather than an error.
        QTest::newRow("unparsable") << u"a-b-c"_qs << u"20260521-0001"_qs << 1440 << 0;
    }
    void diffPeriods() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, perDay);
        QFETCH(int, expected);
        QCOMPARE(IssueCalculator::diffPeriods(a, b, perDay), expected);
    }

    void diffAcrossDstInEveryZone() {
        // Whole-day counting must not depend on the machine's zone.
        const QByteArray old = qgetenv("TZ");
        for (const char* tz : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Shanghai"}) {
            qputenv("TZ", tz);
            tzset();
            QCOMPARE(IssueCalculator::diffPeriods(u"20260328-0001"_qs, u"20260330-0001"_qs, 1440), 2880);
            QCOMPARE(IssueCalculator::diffPeriods(u"20261031-0001"_qs, u"20261102-0001"_qs, 1440), 2880);
            QCOMPARE(IssueCalculator::diffPeriods(u"20261003-0001"_qs, u"20261005-0001"_qs, 1440), 2880);
        }
        qputenv("TZ", old);
        tzset();
    }

    void isInRange() {
        const QString s = u"20260521-1439"_qs, e = u"20260522-0002"_qs;
        QVERIFY(IssueCalculator::isInRange(s, s, e, 1440));
        QVERIFY(IssueCalculator::isInRange(u"20260522-0001"_qs, s, e, 1440));
        QVERIFY(IssueCalculator::isInRange(e, s, e, 1440));
        QVERIFY(!IssueCalculator::isInRange(u"20260521-1438"_qs, s, e, 1440));
        QVERIFY(!IssueCalculator::isInRange(u"20260522-0003"_qs, s, e, 1440));
        // Both bounds are inclusive and the range may cross midnight.
        QVERIFY(IssueCalculator::isInRange(u"garbage"_qs, s, e, 1440)); // unparsable counts as in range
    }

    void formatRoundTrip() {
        // Year 987 is written zero-padded to four digits, so parsing the formatted text must give
        // back an equal IssueParts.
        const IssueParts p{QDate(987, 3, 4), 5, u"-"_qs, 4};
        QCOMPARE(IssueCalculator::format(p), u"09870304-0005"_qs);
        const auto back = IssueCalculator::parse(IssueCalculator::format(p));
        QVERIFY(back);
        QCOMPARE(*back, p);
    }

    void shortDisplay() {
        const LotteryMeta dash = kind(u"-"_qs, 4);
        const QDate today(2026, 5, 21);
        // An issue from today shows only its serial; another day shows month/day without leading
        // zeros, then the serial padded to the kind's width.
        QCOMPARE(IssueCalculator::shortDisplay(u"20260521-0957"_qs, &dash, today), u"0957"_qs);
        QCOMPARE(IssueCalculator::shortDisplay(u"20260507-7"_qs, &dash, today), u"5/7-0007"_qs);
        // With no kind, the serial keeps the padding found in the text.
        QCOMPARE(IssueCalculator::shortDisplay(u"20260507-0012"_qs, nullptr, today), u"5/7-0012"_qs);
        // Text that does not parse is shown as it is.
        QCOMPARE(IssueCalculator::shortDisplay(u"第57期"_qs, &dash, today), u"第57期"_qs);
    }

    void maxPerDay() {
        LotteryCatalogue cat;
        // A name the catalogue does not resolve, or a null catalogue, gives 1440.
        QCOMPARE(IssueCalculator::getMaxPerDay(u"腾讯分分彩"_qs, &cat), 1440);
        QCOMPARE(IssueCalculator::getMaxPerDay(u"不存在"_qs, nullptr), 1440);
        LotteryMeta m = kind(u"-"_qs, 3, 288);
        m.name = u"五分彩"_qs;
        // After load, the name resolves to the loaded meta, so its dailyPeriods of 288 is
        // returned.
        cat.load({m});
        QCOMPARE(IssueCalculator::getMaxPerDay(u"五分彩"_qs, &cat), 288);
    }
};

QTEST_GUILESS_MAIN(TestIssueCalculator)
#include "tst_issue_calculator.moc"
