/*
 * Tests GoldenSplit, which turns a pool of numbers into N groups so that each number is left out
 * of exactly one group. Results come back as display texts and copy payloads. Each test builds a
 * fresh object and feeds it input through pasteInput, setPoolText or setSplitN. It then calls
 * split(), where an empty optional means success and a value is the refusal notice, and inspects
 * the groups, the verify() messages and the copy results. The tests also pin which calls drop the
 * groups and the check message: pasting, clearing and changing N do, while typing and refused
 * splits do not.
 */
#include "pool/golden_split.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultPoolSplitsSixWays() {
        // A fresh object already holds a pool of 100 two-digit numbers and N = 6, so it can be
        // split with no input.
        GoldenSplit s;
        QCOMPARE(s.splitN(), 6);
        QCOMPARE(s.countText(), u"当前号码：100 注"_s);
        QVERIFY(s.poolText().startsWith(u"00 01 02 "_s));
        QVERIFY(!s.split().has_value());

        QList<int> sizes;
        for (const QStringList& g : s.groups())
            sizes << int(g.size());
        // Four groups each miss 17 numbers and two miss 16 (4·17 + 2·16 = 100), giving 100 − 17 =
        // 83 and 100 − 16 = 84.
        QCOMPARE(sizes, (QList<int>{83, 83, 83, 83, 84, 84}));
        // Group 1 lacks pool indices 0, 6, 12 and 96. This fits a round-robin in which index i is
        // left out of group i mod 6, where residues 0 to 3 occur 17 times and residues 4 and 5
        // occur 16 times.
        for (const char* lacking : {"00", "06", "12", "96"})
            QVERIFY(!s.groups().at(0).contains(QString::fromLatin1(lacking)));
        QVERIFY(s.groups().at(0).contains(u"01"_s));
        // Titles and notices are 1-based, so index 4 is shown as group 5.
        QCOMPARE(s.groupTitle(4), u"分割后第 5 组，注数：84 注"_s);
        QCOMPARE(s.copyGroup(0).notice, u"已复制第 1 组（83 注）"_s);
        // Copied text is the group joined by single spaces in pool order, and 06 is absent because
        // index 6 falls to group 1.
        QVERIFY(s.copyGroup(0).text.startsWith(u"01 02 03 04 05 07 "_s));
        QCOMPARE(s.groupViewTitle(5), u"第 6 组完整号码（84 注）"_s);
        // Unlike copyGroup, copyViewedGroup's notice carries no count.
        QCOMPARE(s.copyViewedGroup(5).notice, u"已复制第 6 组"_s);
    }

    // Every number sits in exactly N - 1 groups, whatever N; groups keep the pool's order.
    void everyNumberMissesOneGroup_data() {
        QTest::addColumn<int>("n");
        for (int n = GoldenSplit::kMinGroups; n <= GoldenSplit::kMaxGroups; ++n)
            QTest::addRow("%d", n) << n;
    }
    void everyNumberMissesOneGroup() {
        QFETCH(int, n);
        GoldenSplit s;
        // Thirteen distinct three-digit entries: all the same length and with no repeats to
        // collapse.
        s.pasteInput(u"305 118 472 990 001 563 284 777 650 412 839 026 145"_s);
        s.setSplitN(n);
        QVERIFY(!s.split().has_value());
        QCOMPARE(s.groups().size(), n);
        const QStringList pool = s.parseInput();
        for (const QString& number : pool) {
            // The padding and the newline check that verify() trims what it is given before
            // looking it up.
            s.setCheckText(u"  "_s + number + u"\n"_s);
            s.verify();
            QVERIFY2(!s.checkFailed(), qPrintable(s.checkMessage()));
            // The message names the pattern as N 中 N − 1, for example 6 中 5 when N = 6.
            QVERIFY(s.checkMessage().contains(u"✓ 符合 "_s + QString::number(n) + u" 中 "_s +
                                              QString::number(n - 1)));
        }
        for (const QStringList& g : s.groups()) {
            int last = -1;
            for (const QString& number : g) {
                // Strictly growing pool indices show that each group keeps the pool's order and
                // holds no repeats.
                QVERIFY(int(pool.indexOf(number)) > last);
                last = int(pool.indexOf(number));
            }
        }
    }

    void exactPoolGivesGroupsOfNMinusOne() {
        GoldenSplit s;
        // Repeats collapse to their first occurrence, leaving 11 22 33 44. With N equal to the
        // pool size, group i drops exactly the i-th number.
        s.pasteInput(u"11 22 33 44 22 11"_s); // repeats count once
        s.setSplitN(4);
        QVERIFY(!s.split().has_value());
        QCOMPARE(s.groups(), (QList<QStringList>{{u"22"_s, u"33"_s, u"44"_s},
                                                 {u"11"_s, u"33"_s, u"44"_s},
                                                 {u"11"_s, u"22"_s, u"44"_s},
                                                 {u"11"_s, u"22"_s, u"33"_s}}));
    }

    void refusals_data() {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("notice");
        // Whitespace and a full-width comma parse to no entries, so the pool counts as empty.
        QTest::newRow("empty") << u" \n，"_s << u"大底为空，请先粘贴号码"_s;
        QTest::newRow("too few") << u"01 02 03 04 05"_s << u"号码数量（5）小于分组数（6），无法分割"_s;
        // Seven entries but five distinct ones, still below the default N of 6, so the count is
        // taken after de-duplication.
        QTest::newRow("too few after duplicates")
            << u"01 02 03 04 05 05 01"_s << u"号码数量（5）小于分组数（6），无法分割"_s;
        // Lengths 2, 3 and 4 are refused even though there are enough entries.
        QTest::newRow("mixed lengths")
            << u"12 345 67 89 01 23 4567"_s << u"号码长度不一致：2、3、4位混杂，请检查"_s;
    }
    void refusals() {
        QFETCH(QString, pool);
        QFETCH(QString, notice);
        GoldenSplit s;
        // Split and check the default pool first, so there is state for a refused split to leave
        // alone.
        QVERIFY(!s.split().has_value());
        s.setCheckText(u"05"_s);
        s.verify();
        const QList<QStringList> before = s.groups();
        const QString message = s.checkMessage();
        // Unlike pasteInput, setPoolText keeps the groups, so the comparisons below test split()
        // itself.
        s.setPoolText(pool); // typing keeps the groups
        QCOMPARE(s.split(), std::optional<QString>(notice));
        QCOMPARE(s.groups(), before); // a refused split changes nothing
        QCOMPARE(s.checkMessage(), message);
    }

    void parsing() {
        GoldenSplit s;
        // Tab, ASCII and full-width commas and semicolons, the ideographic comma, CR/LF and spaces
        // all separate entries. The repeated 12 and 34 are dropped, and the non-digit "ab" is
        // kept.
        s.setPoolText(u"12\t34,56;78、90，12；34\r\n ab 12"_s);
        QCOMPARE(s.parseInput(), (QStringList{u"12"_s, u"34"_s, u"56"_s, u"78"_s, u"90"_s, u"ab"_s}));
        QCOMPARE(s.countText(), u"当前号码：6 注"_s);
    }

    void checks_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        // Under the round-robin, 05 (index 5) misses group 6 and 06 (index 6) misses group 1, as
        // these two rows show.
        QTest::newRow("05") << u" 05 "_s << true
                            << u"号码「05」出现在第 1、2、3、4、5 组（共 5/6 组✓ 符合 6 中 5 规律）"_s
                            << false;
        QTest::newRow("06") << u"06"_s << true
                            << u"号码「06」出现在第 2、3、4、5、6 组（共 5/6 组✓ 符合 6 中 5 规律）"_s
                            << false;
        // Lookup compares text exactly, so "5" does not match "05".
        QTest::newRow("5 is not 05") << u"5"_s << true << u"号码「5」不在任何分组中（不在大底里）"_s << true;
        QTest::newRow("empty") << u"  "_s << true << u"请输入要验证的号码"_s << true;
        QTest::newRow("no groups") << u"05"_s << false << u"请先点「立刻分割」生成分组"_s << true;
    }
    void checks() {
        QFETCH(QString, check);
        QFETCH(bool, split);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        GoldenSplit s;
        // Rows with split false leave the object unsplit, so verify() must refuse.
        if (split)
            QVERIFY(!s.split().has_value());
        s.setCheckText(check);
        s.verify();
        QCOMPARE(s.checkMessage(), message);
        QCOMPARE(s.checkFailed(), failed);
    }

    void whatDropsGroupsAndMessage() {
        GoldenSplit s;
        auto splitAndCheck = [&s] {
            QVERIFY(!s.split().has_value());
            s.setCheckText(u"01"_s);
            s.verify();
            QVERIFY(!s.groups().isEmpty());
            QVERIFY(!s.checkMessage().isEmpty());
        };
        splitAndCheck();
        s.setPoolText(s.poolText() + u" 100"_s); // typing keeps them
        QVERIFY(!s.groups().isEmpty());
        QVERIFY(!s.checkMessage().isEmpty());
        // Changing N drops the groups and the message, which were built for the old N.
        s.setSplitN(3);
        QVERIFY(s.groups().isEmpty());
        QVERIFY(s.checkMessage().isEmpty());

        // Pasting the default pool gives a splittable state again while N stays 3.
        s.pasteInput(GoldenSplit::defaultDadi());
        splitAndCheck();
        s.pasteInput(u"01 02 03"_s);
        QVERIFY(s.groups().isEmpty());
        QVERIFY(s.checkMessage().isEmpty());

        splitAndCheck();
        // clearInput also empties the pool text, so the count reads 0.
        s.clearInput();
        QVERIFY(s.poolText().isEmpty());
        QVERIFY(s.groups().isEmpty());
        QVERIFY(s.checkMessage().isEmpty());
        QCOMPARE(s.countText(), u"当前号码：0 注"_s);
    }

    void copyAllLayout() {
        GoldenSplit s;
        // With no groups yet, copyAll returns no value.
        QVERIFY(!s.copyAll().has_value());
        s.pasteInput(u"01 02 03"_s);
        s.setSplitN(3);
        QVERIFY(!s.split().has_value());
        const std::optional<GoldenSplitCopy> all = s.copyAll();
        QVERIFY(all.has_value());
        // Each group gives a header line with its 1-based number and size, then its numbers on one
        // line, then a blank line, including after the last group.
        QCOMPARE(all->text, u"========= 第 1 组（2 注）=========\n02 03\n\n"
                            u"========= 第 2 组（2 注）=========\n01 03\n\n"
                            u"========= 第 3 组（2 注）=========\n01 02\n\n"_s);
        QCOMPARE(all->notice, u"已复制全部 3 组"_s);
        QCOMPARE(s.copyInput().text, u"01 02 03"_s);
        QCOMPARE(s.copyInput().notice, u"已复制大底号码"_s);
    }

    void splitTypes() {
        const QStringList labels = GoldenSplit::splitTypeLabels();
        QCOMPARE(labels.size(), 8);
        QCOMPARE(labels.first(), u"3中2"_s);
        QCOMPARE(labels.at(3), u"6中5"_s);
        QCOMPARE(labels.last(), u"10中9"_s);
        GoldenSplit s;
        // An N above the range is clamped to kMaxGroups rather than refused.
        s.setSplitN(42);
        QCOMPARE(s.splitN(), GoldenSplit::kMaxGroups);
    }
};

QTEST_GUILESS_MAIN(TestPool)
#include "tst_pool.moc"
