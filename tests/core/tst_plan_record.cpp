/*
 * Unit tests for PlanRecord and the PlayTypes helpers: position combinations and their labels, hit
 * checking for each play type, win income, rewards and profit, and the JSON form. Most cases build
 * a record with plan(), which fixes three periods, unit cost 2, odds 1980, six bets and
 * multipliers 1, 2, 4. won() then marks a copy as won on a given draw. Hit checking is run both
 * before and after prepare(), and a separate test edits fields after prepare() to show that
 * checking follows them. The JSON tests cover a round trip and lenient reading of values with
 * mixed types.
 */
#include "lottery/lottery_meta.h"
#include "plans/plan_record.h"
#include "plans/play_types.h"

#include <QJsonDocument>
#include <QTest>

using namespace PlayTypes;
using Combos = QList<QList<int>>;
using Selection = QMap<int, QList<int>>;

namespace {

// Builds the fixture record. Only the play type, combos, single-style numbers and selection vary,
// so the money and period figures in later expectations come from these fixed fields.
PlanRecord plan(const QString& playType, const Combos& combos = {}, const QStringList& numbers = {},
                const Selection& sel = {}) {
    PlanRecord p;
    p.id = u"p1"_qs;
    p.lotteryType = u"腾讯分分彩"_qs;
    p.playType = playType;
    p.startIssue = u"20260521-0001"_qs;
    p.endIssue = u"20260521-0003"_qs;
    p.totalPeriods = 3;
    p.unitCost = 2;
    p.odds = 1980;
    p.totalBets = 6;
    p.multipliers = {1, 2, 4};
    p.extraCombos = combos;
    p.singleStyleNumbers = numbers;
    p.selectedNumbers = sel;
    return p;
}

// Marks a copy as won at the given period and stores one hit result whose multiplier comes from
// multiplierAt(period), so winIncome sees the multiplier the plan uses at that period.
PlanRecord won(PlanRecord p, const QString& code, int period = 1) {
    p.status = u"win"_qs;
    p.winAtPeriod = period;
    p.currentPeriodIndex = period;
    p.winCode = code;
    p.periodResults = {PeriodResult{u"20260521-0001"_qs, code, true, p.multiplierAt(period)}};
    return p;
}

} // namespace

// Lets PlanRecord be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(PlanRecord)

class TestPlanRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void combosAndNames() {
        // Five positions give C(5,2)=10, C(5,3)=10 and C(5,4)=5 combinations, and the expected
        // labels below list them in lexical order of position index.
        QCOMPARE(combinations(2).size(), 10);
        QCOMPARE(combinations(3).size(), 10);
        QCOMPARE(combinations(4).size(), 5);
        QStringList two;
        for (const auto& c : combinations(2))
            two << comboLabel(c);
        QCOMPARE(two.join(u","_qs), u"万千(前二),万百,万十,万个,千百,千十,千个,百十,百个,十个(后二)"_qs);
        QStringList three;
        for (const auto& c : combinations(3))
            three << comboLabel(c);
        QCOMPARE(three.join(u","_qs),
                 u"万千百(前三),万千十,万千个,万百十,万百个,万十个,千百十(中三),千百个,千十个,百十个(后三)"_qs);
        QStringList four;
        for (const auto& c : combinations(4))
            four << comboLabel(c);
        QCOMPARE(four.join(u","_qs), u"万千百十(前四),万千百个,万千十个,万百十个,千百十个(后四)"_qs);
        QCOMPARE(comboLabel({0, 1, 2, 3, 4}), u"万千百十个(全五)"_qs);
        QCOMPARE(comboShortName({0, 1, 2, 3, 4}), u"全五"_qs);
        // Any five-element combination, even one with repeated positions, is expected to be named
        // 全五.
        QCOMPARE(comboShortName({4, 4, 4, 4, 4}), u"全五"_qs);
        QCOMPARE(comboShortName({0, 2}), u"万百"_qs);
        QCOMPARE(comboShortName({1, 2}), u"千百"_qs);
        // {1,2,3} gets the named middle-three label, while other inner combinations such as {0,2}
        // just join their position names.
        QCOMPARE(comboShortName({1, 2, 3}), u"中三"_qs);
        QCOMPARE(fullBetCount(u"二星混选"_qs), 100);
        QCOMPARE(fullBetCount(u"五星直选"_qs), 100000);
        // An unrecognised play type falls back to 10.
        QCOMPARE(fullBetCount(u"别的"_qs), 10);
    }

    void hitRules_data() {
        QTest::addColumn<PlanRecord>("p");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hit");
        QTest::addColumn<QStringList>("names"); // when won by this draw
        // The 定位胆 selection: digit 3 at position 0 and digit 5 at position 4.
        const Selection dwd{{0, {3}}, {4, {5}}};
        QTest::newRow("定位胆 two positions") << plan(kDingWeiDan, {}, {}, dwd) << u"3,1,4,1,5"_qs << true
                                            << QStringList{u"万位"_qs, u"个位"_qs};
        QTest::newRow("定位胆 miss") << plan(kDingWeiDan, {}, {}, dwd) << u"4,1,4,1,6"_qs << false << QStringList{};
        QTest::newRow("定位胆 short code") << plan(kDingWeiDan, {}, {}, dwd) << u"4,1,4"_qs << false << QStringList{};
        QTest::newRow("混选 37 as 3,7") << plan(kErXingHunXuan, {{0, 1}}, {u"37"_qs}) << u"3,7,0,0,0"_qs << true
                                       << QStringList{u"前二"_qs};
        QTest::newRow("混选 37 as 7,3") << plan(kErXingHunXuan, {{0, 1}}, {u"37"_qs}) << u"7,3,0,0,0"_qs << true
                                       << QStringList{u"前二"_qs};
        // Under 混选 a pair number such as 33 is expected never to hit, even when the draw contains
        // it, while 37 hits in either order.
        QTest::newRow("混选 pair never hits") << plan(kErXingHunXuan, {{0, 1}}, {u"33"_qs, u"37"_qs}) << u"3,3,0,0,0"_qs
                                             << false << QStringList{};
        QTest::newRow("三星混选 334 组三") << plan(kSanXingHunXuan, {{0, 1, 2}}, {u"334"_qs}) << u"4,3,3,0,0"_qs << true
                                          << QStringList{u"前三"_qs};
        // A 三星混选 number whose three digits are all the same is expected to miss even on an exact
        // draw.
        QTest::newRow("三星混选 豹子") << plan(kSanXingHunXuan, {{0, 1, 2}}, {u"333"_qs}) << u"3,3,3,0,0"_qs << false
                                       << QStringList{};
        QTest::newRow("二星直选 order matters") << plan(kErXingZhiXuan, {{3, 4}}, {u"13"_qs}) << u"0,0,0,3,1"_qs << false
                                                << QStringList{};
        QTest::newRow("二星直选 numbers") << plan(kErXingZhiXuan, {{0, 1}, {3, 4}}, {u"31"_qs}) << u"3,1,0,3,1"_qs
                                         << true << QStringList{u"前二"_qs, u"后二"_qs};
        QTest::newRow("二星直选 by selection") << plan(kErXingZhiXuan, {{0, 2}}, {}, {{0, {1, 2}}, {2, {9}}})
                                               << u"2,0,9,0,0"_qs << true << QStringList{u"万百"_qs};
        // The selection covers only positions 0 and 1 and no numbers are given, and the expected
        // result is a miss.
        QTest::newRow("三星直选 empty numbers never hit") << plan(kSanXingZhiXuan, {{0, 1, 2}}, {}, {{0, {1}}, {1, {1}}})
                                                          << u"1,1,1,1,1"_qs << false << QStringList{};
        // A four-digit draw cannot satisfy a five-position combo, even though 1234 matches its
        // first four digits.
        QTest::newRow("五星直选 beyond short code") << plan(kWuXingZhiXuan, {{0, 1, 2, 3, 4}}, {u"1234"_qs})
                                                    << u"1,2,3,4"_qs << false << QStringList{};
        QTest::newRow("四星直选 后四") << plan(kSiXingZhiXuan, {{1, 2, 3, 4}}, {u"0123"_qs}) << u"9,0,1,2,3"_qs << true
                                       << QStringList{u"后四"_qs};
        // 012 matches positions 0 to 2 of the draw 0,1,2. The shorter 12 is not read as 012.
        QTest::newRow("三星直选 leading zero is a digit") << plan(kSanXingZhiXuan, {{0, 1, 2}}, {u"12"_qs, u"012"_qs})
                                                           << u"0,1,2,5,5"_qs << true << QStringList{u"前三"_qs};
        QTest::newRow("三星直选 shorter number is not it") << plan(kSanXingZhiXuan, {{0, 1, 2}}, {u"12"_qs, u"1a"_qs})
                                                           << u"0,1,2,5,5"_qs << false << QStringList{};
        QTest::newRow("unknown play type") << plan(u"大小单双"_qs, {{0, 1}}, {u"31"_qs}) << u"3,1,0,0,0"_qs << false
                                           << QStringList{};
        // Combos may repeat a position. Six positions with six digits hit, and the label just
        // joins the position names.
        QTest::newRow("五星直选 six positions, six digits") << plan(kWuXingZhiXuan, {{0, 1, 2, 3, 4, 0}}, {u"123451"_qs})
                                                            << u"1,2,3,4,5"_qs << true << QStringList{u"万千百十个万"_qs};
        // An empty combo with an empty number is expected to hit, with one empty name.
        QTest::newRow("empty combination, empty number") << plan(kWuXingZhiXuan, {{}}, {u""_qs}) << u"1,2,3,4,5"_qs << true
                                                         << QStringList{QString()};
    }
    void hitRules() {
        QFETCH(PlanRecord, p);
        QFETCH(QString, code);
        QFETCH(bool, hit);
        QFETCH(QStringList, names);
        // parseDrawnNumbers turns the comma-separated draw text into the digit list that checkHit
        // takes.
        QCOMPARE(p.checkHit(parseDrawnNumbers(code)), hit);
        // Names are read from a won copy, so p itself stays unprepared for the first pass.
        QCOMPARE(won(p, code).getHitPositionNames(), names);
        // The same once the record keeps its play type and numbers in checking form.
        p.prepare();
        QCOMPARE(p.checkHit(parseDrawnNumbers(code)), hit);
        QCOMPARE(won(p, code).getHitPositionNames(), names);
    }

    // What a prepared record keeps follows every later change of the fields it came from.
    void preparedFormFollowsTheFields() {
        PlanRecord p = plan(kErXingZhiXuan, {{0, 1}}, {u"31"_qs});
        p.prepare();
        QVERIFY(p.checkHit({3, 1, 0, 0, 0}));
        // Editing one element in place, without calling prepare() again, already changes the
        // result.
        p.singleStyleNumbers[0] = u"24"_qs; // changed in place
        QVERIFY(!p.checkHit({3, 1, 0, 0, 0}));
        QVERIFY(p.checkHit({2, 4, 0, 0, 0}));
        p.prepare();
        QVERIFY(!p.checkHit({4, 2, 0, 0, 0})); // direct: in order only
        p.playType = kErXingHunXuan;
        // kind() follows the new play type at once, and the same numbers are then checked the
        // mixed way, so 4,2 hits.
        QCOMPARE(p.kind(), Kind::ErXingHunXuan);
        QVERIFY(p.checkHit({4, 2, 0, 0, 0}));
        p.prepare();
        // serial is read from the issue's trailing number, and editing its last character moves it
        // from 1 to 2.
        QCOMPARE(p.startPoint()->serial, 1);
        p.startIssue[p.startIssue.size() - 1] = u'2';
        QCOMPARE(p.startPoint()->serial, 2);
        p.prepare();
        p.endIssue = u"bad"_qs;
        // An unparsable end issue gives no end point, while the start point is still read, with
        // its day as a Julian day number.
        QVERIFY(!p.endPoint());
        QCOMPARE(p.startPoint()->day, QDate(2026, 5, 21).toJulianDay());
    }

    void createdAtSpellings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: the time of reading
        // The reference time carries 120 ms, so the row without milliseconds is compared against t
        // minus 120 ms.
        const QDateTime t(QDate(2026, 5, 21), QTime(10, 0, 5, 120));
        QTest::newRow("as written") << u"2026-05-21T10:00:05.120"_qs << t;
        QTest::newRow("space for T") << u"2026-05-21 10:00:05.120"_qs << t;
        QTest::newRow("no milliseconds") << u"2026-05-21T10:00:05"_qs << t.addMSecs(-120);
        // A trailing Z yields a UTC time that keeps the written clock values.
        QTest::newRow("with offset") << u"2026-05-21T02:00:05.120Z"_qs << QDateTime(t.date(), QTime(2, 0, 5, 120), Qt::UTC);
        // An impossible day, or letters in any field, makes reading fail so that createdAt falls
        // back to the time of reading.
        QTest::newRow("day 30 of February") << u"2026-02-30T10:00:05.120"_qs << QDateTime();
        QTest::newRow("letters") << u"2026-05-2xT10:00:05.120"_qs << QDateTime();
        QTest::newRow("letters in the year") << u"20x6-05-21T10:00:05.120"_qs << QDateTime();
    }
    void createdAtSpellings() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // Only createdAt is given, and the rest of the record takes fromJson's defaults.
        const PlanRecord r = PlanRecord::fromJson(QJsonObject{{u"createdAt"_qs, text}});
        if (expected.isValid())
            QCOMPARE(r.createdAt, expected);
        else
            QVERIFY(qAbs(r.createdAt.secsTo(QDateTime::currentDateTime())) < 5);
    }

    void winIncome_data() {
        QTest::addColumn<PlanRecord>("p");
        QTest::addColumn<double>("income");
        const Selection dwd{{0, {3}}, {4, {5}}};
        // Two positions hit at period 2, whose multiplier is 2: 19.8 per position × 2 positions ×
        // 2 = 79.2.
        QTest::newRow("定位胆 two hits x2") << won(plan(kDingWeiDan, {}, {}, dwd), u"3,1,4,1,5"_qs, 2) << 2 * 19.8 * 2;
        QTest::newRow("混选 one pair") << won(plan(kErXingHunXuan, {{0, 1}}, {u"37"_qs}), u"7,3,0,0,0"_qs) << 99.0;
        // 组三 and 组六 wins of the same play type pay different amounts, 660 and 330.
        QTest::newRow("三星混选 组三") << won(plan(kSanXingHunXuan, {{0, 1, 2}}, {u"334"_qs}), u"4,3,3,0,0"_qs) << 660.0;
        QTest::newRow("三星混选 组六") << won(plan(kSanXingHunXuan, {{0, 1, 2}}, {u"345"_qs}), u"5,3,4,0,0"_qs) << 330.0;
        // Both combos match 3,1, so the single-combo amount of 198 is paid twice.
        QTest::newRow("二星直选 two combos") << won(plan(kErXingZhiXuan, {{0, 1}, {3, 4}}, {u"31"_qs}), u"3,1,0,3,1"_qs)
                                             << 2 * 198.0;
        // With periodResults cleared there is no stored multiplier. The expected income then
        // depends on the play type, and 三星混选 gives 0.
        PlanRecord missing = won(plan(kDingWeiDan, {}, {}, dwd), u"3,1,4,1,5"_qs);
        missing.periodResults.clear();
        QTest::newRow("定位胆 hit missing") << missing << 19.8;
        PlanRecord mx = won(plan(kErXingHunXuan, {{0, 1}}, {u"37"_qs}), u"7,3,0,0,0"_qs);
        mx.periodResults.clear();
        QTest::newRow("混选 hit missing") << mx << 99.0;
        PlanRecord sx = won(plan(kSanXingHunXuan, {{0, 1, 2}}, {u"334"_qs}), u"4,3,3,0,0"_qs);
        sx.periodResults.clear();
        QTest::newRow("三星混选 hit missing") << sx << 0.0;
        // Won at period 7, past the three multipliers: only position 0 hits, and multiplier 1
        // applies, giving 19.8.
        PlanRecord late = won(plan(kDingWeiDan, {}, {}, dwd), u"3,0,0,0,0"_qs, 7);
        QTest::newRow("win beyond multipliers uses 1") << late << 19.8;
        // A record that is not won earns nothing.
        QTest::newRow("not won") << plan(kDingWeiDan, {}, {}, dwd) << 0.0;
    }
    void winIncome() {
        QFETCH(PlanRecord, p);
        QFETCH(double, income);
        QCOMPARE(p.winIncome(), income);
    }

    void rewardsAndProfit() {
        // With the fixed odds of 1980, the reward for one position is scaled by play type.
        QCOMPARE(plan(kDingWeiDan).singlePositionReward(), 19.8);
        QCOMPARE(plan(kSanXingZhiXuan).singlePositionReward(), 1980.0);
        QCOMPARE(plan(kWuXingZhiXuan).singlePositionReward(), 198000.0);
        PlanRecord lost = plan(kDingWeiDan, {}, {}, {{0, {1}}});
        lost.status = u"lose"_qs;
        lost.currentPeriodIndex = 3;
        // -84 matches 6 bets × unit cost 2 × (1+2+4) over all three periods.
        QCOMPARE(lost.profit(), -84.0);
        PlanRecord running = lost;
        running.status = u"inProgress"_qs;
        // Only the lost record yields non-zero profit here, while in progress and unknown statuses
        // both give 0.
        QCOMPARE(running.profit(), 0.0);
        PlanRecord odd = lost;
        odd.status = u"unknown"_qs; // neither won nor lost
        QCOMPARE(odd.profit(), 0.0);
    }

    void wireRoundTripAndLenientReading() {
        PlanRecord p = won(plan(kErXingZhiXuan, {{0, 1}}, {u"31"_qs}, {{2, {7, 1}}}), u"3,1,0,0,0"_qs);
        const PlanRecord back = PlanRecord::fromJson(p.toJson());
        // Serialising the read-back record must give the same JSON, and that form has exactly 19
        // keys.
        QCOMPARE(back.toJson(), p.toJson());
        QCOMPARE(p.toJson().keys().size(), 19);

        // JSON text inside strings, as some servers send these columns.
        QJsonObject odd = QJsonDocument::fromJson(R"({
            "id": 99, "totalPeriods": "5", "unitCost": "2", "odds": 1980,
            "extraCombos": [[0,1],"bad",[3,"4"]], "singleStyleNumbers": [12, "34"],
            "periodResults": [{"issue":"1","code":"1,2","isHit":1}, 7, {"isHit":"true","multiplier":"x"}],
            "currentPeriodIndex": null, "createdAt": "not a date"})").object();
        // Quote 0x27 is swapped for 0x22 so that the string holds valid JSON text, stored as a
        // string value rather than as an array.
        odd.insert(u"multipliers"_qs, u"[1,'x',4]"_qs.replace(QLatin1Char(0x27), QLatin1Char(0x22)));
        odd.insert(u"selectedNumbers"_qs,
                   u"{'0':[1,'2','x'],'a':[3],'4':5}"_qs.replace(QLatin1Char(0x27), QLatin1Char(0x22)));
        const PlanRecord r = PlanRecord::fromJson(odd);
        // The numeric id and the numeric strings are read into the string and number fields.
        QCOMPARE(r.id, u"99"_qs);
        QCOMPARE(r.totalPeriods, 5);
        QCOMPARE(r.unitCost, 2.0);
        // The unreadable multiplier entry x becomes 1.
        QCOMPARE(r.multipliers, (QList<int>{1, 1, 4}));
        // Key a and the non-list value under 4 are dropped, and the text x inside a list becomes
        // 0.
        QCOMPARE(r.selectedNumbers, (Selection{{0, {1, 2, 0}}}));
        // The string entry is dropped, and the string 4 inside a combo is read as a number.
        QCOMPARE(r.extraCombos, (Combos{{0, 1}, {3, 4}}));
        QCOMPARE(r.singleStyleNumbers, (QStringList{u"12"_qs, u"34"_qs}));
        // The bare number 7 is dropped, which leaves two period results.
        QCOMPARE(r.periodResults.size(), 2);
        QVERIFY(r.periodResults[0].isHit);   // 1 reads as a hit
        QVERIFY(!r.periodResults[1].isHit);  // the text "true" does not
        QCOMPARE(r.periodResults[1].multiplier, 1);
        // A null index reads as 1, and a missing status reads as inProgress.
        QCOMPARE(r.currentPeriodIndex, 1);
        QCOMPARE(r.status, u"inProgress"_qs);
        QVERIFY(qAbs(r.createdAt.secsTo(QDateTime::currentDateTime())) < 5);
        // newId writes the value in lowercase hex.
        QCOMPARE(PlanRecord::newId(0xabcdef12), u"abcdef12"_qs);
    }
};

// Runs the tests without creating a GUI application. The moc include below builds the Q_OBJECT
// class defined in this file.
QTEST_GUILESS_MAIN(TestPlanRecord)
#include "tst_plan_record.moc"
