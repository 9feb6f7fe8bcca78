/*
 * Tests the JSON readers behind the lottery catalogue and draw records: LotteryMeta::fromJson
 * defaults and bounds, catalogue ordering and lookups, DrawRecord parsing, and the JsonRead
 * helpers. Each case builds its JSON inline and compares the parsed result field by field.
 */
#include "lottery/lottery_catalogue.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Malformed or non-object text yields an empty object.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class TestLotteryRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Missing fields take defaults, numbers given as text reject the whole entry, and out-of-range
    // counts are pulled back. For example, 288.9 periods truncates to 288, while zero periods and
    // a negative interval revert to 1440 and 60.
    void metaDefaultsAndStrictNumbers() {
        auto m = LotteryMeta::fromJson(obj(R"({"lottery_code":"TXFFC","name":"腾讯分分彩"})"));
        QVERIFY(m);
        QCOMPARE(m->category, u"其他"_qs);
        QCOMPARE(m->intervalSeconds, 60);
        QCOMPARE(m->dailyPeriods, 1440);
        QCOMPARE(m->sortOrder, 999);
        QCOMPARE(m->issueSeparator, u"-"_qs);
        QCOMPARE(m->issueSerialPadding, 4);
        // An empty separator is kept empty, while a null category falls back like a missing one.
        m = LotteryMeta::fromJson(obj(R"({"name":"x","daily_periods":288.9,"issue_separator":"","category":null})"));
        QCOMPARE(m->dailyPeriods, 288); // truncated
        QCOMPARE(m->issueSeparator, QString());
        QCOMPARE(m->category, u"其他"_qs);
        // fromJson returns an empty optional here, not a record with a default value.
        QVERIFY(!LotteryMeta::fromJson(obj(R"({"name":"x","interval_seconds":"60"})")));
        QVERIFY(!LotteryMeta::fromJson(obj(R"({"name":"x","digits":"5"})")));
        // Counts that would stall the issue arithmetic or the countdown fall back to the defaults.
        m = LotteryMeta::fromJson(obj(R"({"name":"x","daily_periods":0,"interval_seconds":-3})"));
        QCOMPARE(m->dailyPeriods, 1440);
        QCOMPARE(m->intervalSeconds, 60);
        // A serial padding of fifty million would build fifty-megabyte issue labels.
        m = LotteryMeta::fromJson(obj(R"({"name":"x","issue_serial_padding":50000000})"));
        QCOMPARE(m->issueSerialPadding, LotteryMeta::kMaxSerialPadding);
        // Negative padding clamps to 0, not to the default 4.
        m = LotteryMeta::fromJson(obj(R"({"name":"x","issue_serial_padding":-4})"));
        QCOMPARE(m->issueSerialPadding, 0);
    }

    // Lookups fail before load. After load, orderedList sorts by sortOrder, and byCategory orders
    // categories by where their first member falls in that sorted list: A (1) puts its category
    // first, and B (2) and C (3) share the second.
    void catalogueOrderAndLookups() {
        LotteryCatalogue cat;
        QVERIFY(!cat.isLoaded());
        QVERIFY(!cat.nameToCode(u"腾讯分分彩"_qs));
        auto mk = [](QString code, QString name, QString cat, int order) {
            LotteryMeta m;
            m.lotteryCode = code;
            m.name = name;
            m.category = cat;
            m.sortOrder = order;
            return m;
        };
        cat.load({mk(u"B"_qs, u"乙"_qs, u"分分彩"_qs, 2), mk(u"A"_qs, u"甲"_qs, u"五分彩"_qs, 1),
                  mk(u"C"_qs, u"丙"_qs, u"分分彩"_qs, 3), mk(u"D"_qs, u"甲"_qs, u"其他"_qs, 3)});
        QVERIFY(cat.isLoaded());
        QCOMPARE(cat.orderedList().first().lotteryCode, u"A"_qs);
        QCOMPARE(cat.nameToCode(u"甲"_qs).value(), u"D"_qs); // later duplicate wins
        const auto groups = cat.byCategory();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].first, u"五分彩"_qs);
        QCOMPARE(groups[1].first, u"分分彩"_qs);
        QCOMPARE(groups[1].second.size(), 2);
        QCOMPARE(groups[1].second[1].lotteryCode, u"C"_qs);
    }

    void drawRecords_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("hasOpen");
        QTest::newRow("full") << QByteArray(R"({"issue":"20260521-0957","code":"3,3,5,1,9","open_date":"2026-05-21 15:57:00"})")
                              << u"20260521-0957"_qs << QList<int>{3, 3, 5, 1, 9} << true;
        // A numeric issue becomes text, a null open_date falls back to opendate, spaces around
        // digits are ignored, and a non-digit piece reads as 0.
        QTest::newRow("opendate fallback") << QByteArray(R"({"issue":20260521957,"code":"1, 2 ,x,4,5","open_date":null,"opendate":"2026-05-21T15:57:00"})")
                                           << u"20260521957"_qs << QList<int>{1, 2, 0, 4, 5} << true;
        // An empty code gives no numbers, and a date that does not parse leaves openDateMs empty.
        QTest::newRow("empty code") << QByteArray(R"({"issue":"1","code":"","open_date":"not a date"})") << u"1"_qs
                                    << QList<int>{} << false;
        QTest::newRow("nothing") << QByteArray("{}") << QString() << QList<int>{} << false;
    }
    void drawRecords() {
        QFETCH(QByteArray, json);
        QFETCH(QString, issue);
        QFETCH(QList<int>, numbers);
        QFETCH(bool, hasOpen);
        const DrawRecord d = DrawRecord::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(d.issue, issue);
        QCOMPARE(d.numbers(), numbers);
        QCOMPARE(d.openDateMs.has_value(), hasOpen);
    }

    // A string holding exactly one JSON value is parsed. Empty, broken or multi-value text and
    // missing fields all become null, and non-string values pass through unchanged.
    void lenientField_data() {
        QTest::addColumn<QJsonValue>("in");
        QTest::addColumn<QJsonValue>("out");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Null);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Null);
        QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("empty string") << QJsonValue(u""_qs) << QJsonValue(QJsonValue::Null);
        QTest::newRow("json text") << QJsonValue(u"[1,2]"_qs) << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("number text") << QJsonValue(u"12"_qs) << QJsonValue(12);
        QTest::newRow("bad text") << QJsonValue(u"[1,"_qs) << QJsonValue(QJsonValue::Null);
        QTest::newRow("two values") << QJsonValue(u"1,2"_qs) << QJsonValue(QJsonValue::Null);
        QTest::newRow("number") << QJsonValue(7) << QJsonValue(7);
    }
    void lenientField() {
        QFETCH(QJsonValue, in);
        QFETCH(QJsonValue, out);
        QCOMPARE(JsonRead::lenientField(in), out);
    }

    // strictInt truncates toward zero and clamps out-of-range doubles; given a string it returns
    // the fallback and clears ok. parsedInt trims spaces but returns its fallback on trailing
    // junk.
    void numbersStrictAndParsed() {
        bool ok = true;
        QCOMPARE(JsonRead::strictInt(QJsonValue(3.9), 0, ok), 3);
        QCOMPARE(JsonRead::strictInt(QJsonValue(-3.9), 0, ok), -3);
        QCOMPARE(JsonRead::strictInt(QJsonValue(1e300), 0, ok) > 0, true); // clamped, no overflow
        QVERIFY(ok);
        QCOMPARE(JsonRead::strictInt(QJsonValue(u"3"_qs), 9, ok), 9);
        QVERIFY(!ok);
        QCOMPARE(JsonRead::parsedInt(QJsonValue(u" 42 "_qs), 0), 42);
        QCOMPARE(JsonRead::parsedInt(QJsonValue(u"4x"_qs), -1), -1);
        QCOMPARE(JsonRead::parsedDouble(QJsonValue(u"1.5"_qs), 0), 1.5);
        // text() renders a whole double without a decimal point and a boolean as a word.
        QCOMPARE(JsonRead::text(QJsonValue(5.0)), u"5"_qs);
        QCOMPARE(JsonRead::text(QJsonValue(true)), u"true"_qs);
    }
};

QTEST_GUILESS_MAIN(TestLotteryRecords)
#include "tst_lottery_records.moc"
