/*
 * Checks PlayerRecord's totals, curve, drawdown, groupings and CSV, and RecordPageModel's day
 * texts, tooltips, date ranges and paged loading, all over plans built from short outcome scripts.
 * The plans helper turns a script into finished plans with fixed stakes and times, so every
 * expected figure can be worked out by hand; records strips the times off for the plan text panel.
 * RecordPageModel is given a fetch function that answers from these lists and a ManualClock that
 * fixes today as 2026-05-21, so ranges and day boundaries do not depend on when the test runs.
 */
#include "platform/clock.h"
#include "plans/plan_text_panel_model.h"
#include "record/player_record.h"
#include "record/record_page_model.h"

#include <QTest>

namespace {

// 定位胆 on 万 with the digit 1, one bet of 2 元 at 1980, multipliers 1, 2, 4: a win in
// period 1 stakes 2 and pays 19.80, a win in period 2 stakes 6 and pays 39.60, a loss stakes 14.
// `script` is a list of outcomes ("W1", "W2", "L", "R" for running), each optionally dated
// "@MM-dd HH:mm" (2026), else one minute after the previous one.
QList<FinishedPlan> plans(const QString& script) {
    QList<FinishedPlan> out;
    QDateTime at(QDate(2026, 5, 20), QTime(9, 0));
    int n = 0;
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('@'));
        // A dated word sets the time and an undated one adds 60 s to the last, so an undated first
        // plan lands at 09:01. Words are split on spaces, hence the underscore between day and
        // time.
        at = parts.size() > 1 ? QDateTime::fromString(u"2026-"_qs + parts[1], u"yyyy-MM-dd_HH:mm"_qs) : at.addSecs(60);
        PlanRecord p;
        p.id = QString::number(++n);
        // Plans 3, 6, 9 and so on take the second lottery name and the rest the first, so six
        // plans split four to two.
        p.lotteryType = n % 3 ? u"腾讯分分彩"_qs : u"QQ分分彩"_qs;
        p.playType = u"定位胆"_qs;
        p.startIssue = u"20260520-0001"_qs;
        p.endIssue = u"20260520-0003"_qs;
        p.totalPeriods = 3;
        p.selectedNumbers = {{0, {1}}};
        p.unitCost = 2;
        p.odds = 1980;
        p.totalBets = 1;
        p.multipliers = {1, 2, 4};
        p.createdAt = QDateTime(QDate(2026, 5, 20), QTime(8, 0));
        const QString kind = parts[0];
        // The digit after W is the winning period; the single period result carries the multiplier
        // for that period.
        if (kind.startsWith(u'W')) {
            p.status = u"win"_qs;
            p.winAtPeriod = kind.mid(1).toInt();
            p.currentPeriodIndex = p.winAtPeriod;
            p.winCode = u"1,2,3,4,5"_qs;
            p.periodResults = {PeriodResult{p.startIssue, p.winCode, true, p.multiplierAt(p.winAtPeriod)}};
        } else if (kind == u"L"_qs) {
            p.status = u"lose"_qs;
            p.currentPeriodIndex = 3;
        }
        out << FinishedPlan{p, at};
    }
    return out;
}

// Drops the finish times for calls that take plain plan records.
QList<PlanRecord> records(const QList<FinishedPlan>& f) {
    QList<PlanRecord> out;
    for (const FinishedPlan& x : f)
        out << x.plan;
    return out;
}

} // namespace

class TestPlayerRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void totals_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("counts"); // plans, won, lost
        QTest::addColumn<QList<double>>("money"); // staked, prize, profit, win rate, return
        // No plans give zeros throughout, with no division by zero staked.
        QTest::newRow("none") << u""_qs << QList<int>{0, 0, 0} << QList<double>{0, 0, 0, 0, 0};
        // Profit 19.80 − 2 = 17.80; return 17.80 / 2 = 890%.
        QTest::newRow("one win") << u"W1"_qs << QList<int>{1, 1, 0} << QList<double>{2, 19.8, 17.8, 100, 890};
        // Running plans add nothing: staked 6 + 14 = 20, prize 39.60, profit 19.60, return 19.60 /
        // 20 = 98%, and one win in two decided plans is 50%.
        QTest::newRow("running plans left out")
            << u"R W2 R L"_qs << QList<int>{2, 1, 1} << QList<double>{20, 39.6, 19.6, 50, 98};
        // −28 over 28 staked is a −100% return.
        QTest::newRow("losses only") << u"L L"_qs << QList<int>{2, 0, 2} << QList<double>{28, 0, -28, 0, -100};
    }
    // The record and the plan text panel's profit bar read the same plans the same way.
    void totals() {
        QFETCH(QString, script);
        QFETCH(QList<int>, counts);
        QFETCH(QList<double>, money);
        const QList<FinishedPlan> in = plans(script);
        const PlayerRecord r = PlayerRecord::of(in);
        const PlanTally& t = r.totals();
        QCOMPARE((QList<int>{t.plans, t.won, t.lost}), counts);
        const QList<double> got{t.staked, t.prize, t.profit(), t.winRate(), t.returnRate()};
        // Compared with a tolerance, since the money is held in floating point.
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got[i] - money[i]) < 1e-9, qPrintable(QString::number(i) + u": "_qs + QString::number(got[i])));
        // plans() holds only decided plans, the same count as the tally.
        QCOMPARE(r.plans().size(), t.plans);
        // The panel's bar may be absent; when present, its texts must match the record's profit
        // and return formatted the same way.
        if (const auto bar = PlanTextPanelModel::realisedProfit(records(in))) {
            QCOMPARE(bar->totalText(), RecordPageModel::money(t.profit()) + u" 元"_qs);
            QCOMPARE(bar->rateText(), RecordPageModel::percent(t.returnRate()));
        }
    }

    // Peak and trough are plan indexes in finish order, with −1 as the zero before the first plan;
    // each W1 adds 17.80, W2 33.60 and L −14.
    void runAndDrawdown_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("losingRun");
        QTest::addColumn<double>("drawdown");
        QTest::addColumn<int>("peak");
        QTest::addColumn<int>("trough");
        // Cumulative 17.8, 3.8, -10.2, 23.4, 9.4: from 17.8 down to -10.2, not the later 14.
        QTest::newRow("deepest fall wins") << u"W1 L L W2 L"_qs << 2 << 28.0 << 0 << 2;
        // Cumulative −14, −28, −42, −24.2: the fall starts from zero before any plan and bottoms
        // at −42 at plan 2.
        QTest::newRow("falls from zero") << u"L L L W1"_qs << 3 << 42.0 << -1 << 2;
        // No fall: zero drawdown, and no peak or trough.
        QTest::newRow("only rising") << u"W1 W2"_qs << 0 << 0.0 << -1 << -1;
        // Cumulative −14, −28, −10.2, −24.2, −38.2, −52.2: the win splits the losses into runs of
        // 2 and 3, and the deepest point is plan 5.
        QTest::newRow("run split by a win") << u"L L W1 L L L"_qs << 3 << 52.2 << -1 << 5;
        // Dated out of order: the record follows the time each plan was decided.
        QTest::newRow("ordered by finish time")
            << u"L@05-20_12:00 W2@05-20_10:00 L@05-20_11:00"_qs << 2 << 28.0 << 0 << 2;
    }
    void runAndDrawdown() {
        QFETCH(QString, script);
        QFETCH(int, losingRun);
        QFETCH(double, drawdown);
        QFETCH(int, peak);
        QFETCH(int, trough);
        // The last row is read in time order as W2, L, L: cumulative 33.6, 19.6, 5.6, a fall of 28
        // from plan 0 to plan 2.
        const PlayerRecord r = PlayerRecord::of(plans(script));
        QCOMPARE(r.longestLosingRun(), losingRun);
        QVERIFY2(qAbs(r.drawdown().amount - drawdown) < 1e-9, qPrintable(QString::number(r.drawdown().amount)));
        QCOMPARE(r.drawdown().peak, peak);
        QCOMPARE(r.drawdown().trough, trough);
        // The curve ends at the total profit and rises in time.
        QCOMPARE(r.curve().size(), r.plans().size());
        if (!r.curve().isEmpty())
            QVERIFY(qAbs(r.curve().last().profit - r.totals().profit()) < 1e-9);
        for (int i = 1; i < r.curve().size(); ++i)
            QVERIFY(r.curve()[i - 1].atMs <= r.curve()[i].atMs);
    }

    // In the three-day row, 05-18 sums to −14 + 33.60 = 19.60, 05-19 to −28 and 05-21 to 17.80;
    // 05-20 has no plans.
    void days_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("best");
        QTest::addColumn<QString>("worst");
        // With no plans, both texts are a dash.
        QTest::newRow("none") << u""_qs << u"—"_qs << u"—"_qs;
        // 17.80 − 14 = 3.80 on the only day, which is then both best and worst.
        QTest::newRow("one day") << u"W1 L"_qs << u"2026-05-20  +3.80 元"_qs << u"2026-05-20  +3.80 元"_qs;
        // Days end at local midnight: 23:59 and 00:01 are two days.
        QTest::newRow("three days")
            << u"L@05-18_10:00 W2@05-18_23:59 L@05-19_00:01 L@05-19_09:00 W1@05-21_08:00"_qs
            << u"2026-05-18  +19.60 元"_qs << u"2026-05-19  -28.00 元"_qs;
    }
    void days() {
        QFETCH(QString, script);
        QFETCH(QString, best);
        QFETCH(QString, worst);
        // The fetch function ignores dates and page and answers at once with every plan, so the
        // texts are ready when reload returns.
        ManualClock clock(QDateTime(QDate(2026, 5, 21), QTime(12, 0)));
        const QList<FinishedPlan> in = plans(script);
        RecordPageModel fed(
            [&](const QDate&, const QDate&, int, int, QObject*, RecordPageModel::Done done) {
                done(FinishedPage{in, int(in.size()), 0});
            },
            clock);
        fed.reload();
        QCOMPARE(fed.bestDayText(), best);
        QCOMPARE(fed.worstDayText(), worst);
    }

    // One of six plans gets another play type; the rows must still add up to the totals.
    void rowsByPlayTypeAndLottery() {
        QList<FinishedPlan> in = plans(u"W1 L L W2 L L"_qs);
        in[1].plan.playType = u"二星直选"_qs;
        const PlayerRecord r = PlayerRecord::of(in);
        QStringList plays, lotteries;
        PlanTally sum;
        for (const auto& row : r.byPlayType()) {
            plays << row.name + QString::number(row.tally.plans);
            sum.add(row.tally);
        }
        for (const auto& row : r.byLottery())
            lotteries << row.name + QString::number(row.tally.plans);
        QCOMPARE(plays, (QStringList{u"定位胆5"_qs, u"二星直选1"_qs}));
        QCOMPARE(lotteries, (QStringList{u"腾讯分分彩4"_qs, u"QQ分分彩2"_qs}));
        QCOMPARE(sum.plans, r.totals().plans);
        QCOMPARE(sum.profit(), r.totals().profit());
    }

    // W2 at 10:30, then L a minute later.
    void csvHeaderAndRow() {
        const QByteArray csv = PlayerRecord::of(plans(u"W2@05-20_10:30 L"_qs)).csv();
        // Starts with the UTF-8 byte order mark, which is skipped before splitting on CRLF.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.mid(3)).split(u"\r\n"_qs);
        QCOMPARE(lines.size(), 4); // header, two plans, the empty end
        QCOMPARE(lines[0], u"结束时间,彩种,玩法,起始期号,结束期号,期数,结果,中奖期,中奖号码,投入,奖金,盈亏,累计盈亏,创建时间"_qs);
        // The drawn code holds commas: it is quoted.
        QCOMPARE(lines[1], u"2026-05-20 10:30:00,腾讯分分彩,定位胆,20260520-0001,20260520-0003,3,中,2,\"1,2,3,4,5\","
                           u"6.00,39.60,33.60,33.60,2026-05-20 08:00:00"_qs);
        // The loss has result 挂 with no win period or code, stakes 14 and brings the running total
        // to 33.60 − 14 = 19.60.
        QVERIFY(lines[2].contains(u",挂,,,14.00,0.00,-14.00,19.60,"_qs));
    }

    // The curve's tooltip names the plan under the pointer with its own figures and the
    // running total after it.
    void planTipNamesThePlan() {
        ManualClock clock(QDateTime(QDate(2026, 5, 21), QTime(12, 0)));
        const QList<FinishedPlan> in = plans(u"L@05-20_09:00 W2@05-20_10:30"_qs);
        RecordPageModel model(
            [&](const QDate&, const QDate&, int, int, QObject*, RecordPageModel::Done done) {
                done(FinishedPage{in, int(in.size()), 0});
            },
            clock);
        model.reload();
        // Index 1 is the win in time order: 33.60 after −14 gives a running 19.60.
        QCOMPARE(model.planTip(1), u"2026-05-20 10:30:00\n腾讯分分彩 定位胆  20260520-0001 → 20260520-0003\n"
                                   u"中 (第 2 期)\n投入 6.00  奖金 39.60  盈亏 33.60\n累计 19.60 元"_qs);
        QVERIFY(model.planTip(0).contains(u"\n挂\n投入 14.00  奖金 0.00  盈亏 -14.00\n累计 -14.00 元"_qs));
        // An index past the last plan gives an empty string.
        QCOMPARE(model.planTip(2), QString());
    }

    void ranges_data() {
        QTest::addColumn<int>("range");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("text");
        // With today 2026-05-21, Week spans 7 days and Month 30 days counting today, so they start
        // on 05-15 and 04-22.
        const QDate today(2026, 5, 21);
        QTest::newRow("今天") << int(RecordPageModel::Range::Today) << today << today << u"2026-05-21"_qs;
        QTest::newRow("7天") << int(RecordPageModel::Range::Week) << QDate(2026, 5, 15) << today
                            << u"2026-05-15 至 2026-05-21"_qs;
        QTest::newRow("30天") << int(RecordPageModel::Range::Month) << QDate(2026, 4, 22) << today
                             << u"2026-04-22 至 2026-05-21"_qs;
        // All asks with null dates.
        QTest::newRow("全部") << int(RecordPageModel::Range::All) << QDate() << QDate() << u"全部"_qs;
    }
    void ranges() {
        QFETCH(int, range);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, text);
        // Five past midnight: every range still ends on 05-21.
        ManualClock clock(QDateTime(QDate(2026, 5, 21), QTime(0, 5)));
        QList<std::pair<QDate, QDate>> asked;
        RecordPageModel model(
            [&](const QDate& f, const QDate& t, int, int, QObject*, RecordPageModel::Done done) {
                asked << std::pair{f, t};
                done(FinishedPage{});
            },
            clock);
        // Changing the range fetches once with that range's dates.
        model.setRange(RecordPageModel::Range(range));
        QCOMPARE(asked, (QList<std::pair<QDate, QDate>>{{from, to}}));
        QCOMPARE(model.rangeText(), text);
        // replace changes text in place, turning " 至 " into "_" for the file name.
        QVERIFY(model.csvFileName().startsWith(u"我的战绩_"_qs + text.replace(u" 至 "_qs, u"_"_qs)));

        // A start after the end is refused with an error and no fetch, so asked keeps one entry.
        QVERIFY(!model.setCustomRange(QDate(2026, 5, 3), QDate(2026, 5, 2)));
        QCOMPARE(model.error().value_or(QString()), u"开始日期不能晚于结束日期"_qs);
        QCOMPARE(asked.size(), 1);
        QVERIFY(model.setCustomRange(QDate(2026, 5, 2), QDate(2026, 5, 3)));
        QCOMPARE(asked.last(), (std::pair{QDate(2026, 5, 2), QDate(2026, 5, 3)}));
    }

    // Every page is read; a failure on any page shows the reason and no figures; an answer to an
    // older request is dropped.
    void loadsEveryPage() {
        ManualClock clock(QDateTime(QDate(2026, 5, 21), QTime(12, 0)));
        // 1100 losses, enough to need several pages.
        const QList<FinishedPlan> all = plans(QStringList(1100, u"L"_qs).join(u' '));
        QList<int> pages;
        bool fail = false;
        QList<RecordPageModel::Done> held;
        bool hold = false;
        RecordPageModel model(
            [&](const QDate&, const QDate&, int page, int size, QObject*, RecordPageModel::Done done) {
                pages << page;
                if (hold) {
                    held << done;
                    return;
                }
                if (fail && page == 2)
                    return done(Failure{u"PlanServiceException"_qs, u"服务器繁忙"_qs, 500});
                done(FinishedPage{all.mid((page - 1) * size, size), int(all.size()), 3});
            },
            clock);
        model.reload();
        // All three pages are read before reload returns, since the fetcher answers synchronously.
        QCOMPARE(pages, (QList<int>{1, 2, 3}));
        QVERIFY(!model.loading());
        QCOMPARE(model.record().totals().plans, 1100);
        QCOMPARE(model.record().totals().lost, 1100);
        QCOMPARE(model.runningText(), u"另有 3 个计划进行中，不计入战绩"_qs);

        // A failure on page 2 clears the record instead of keeping page 1's plans.
        fail = true;
        model.reload();
        QCOMPARE(model.error().value_or(QString()), u"加载失败: 服务器繁忙"_qs);
        QVERIFY(!model.loading());
        QCOMPARE(model.record().totals().plans, 0);

        // Both reloads are held; the newer is answered with 2 plans first, then the older with 5,
        // which must be dropped.
        hold = true;
        fail = false;
        model.reload();
        model.reload();
        QCOMPARE(held.size(), 2);
        held[1](FinishedPage{all.mid(0, 2), 2, 0});
        held[0](FinishedPage{all.mid(0, 5), 5, 0}); // the older request answers last
        QCOMPARE(model.record().totals().plans, 2);
        QVERIFY(!model.error());
    }
};

QTEST_GUILESS_MAIN(TestPlayerRecord)
#include "tst_player_record.moc"
