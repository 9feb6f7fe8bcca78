/*
 * Checks how AI settings and custom-model records are created, read from stored JSON text and
 * written back. AiCustomModel builds ids from a millisecond time and a hash of the model id.
 * fromJson fills gaps using a fixed microsecond time, kNowUs, so legacy ids are predictable.
 * AiSettings::load parses stored text, returns whether every member was read and keeps what it
 * read before the first bad member. toJson writes members in a fixed order with absent choices as
 * null, and loading that text reproduces equal settings.
 */
#include "ai/ai_settings.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Passed as the current time in microseconds wherever a record without an id needs one; legacy ids
// end in exactly these digits.
const qint64 kNowUs = 1779300000123456;

// Loads stored into fresh default settings and, when ok is given, reports load's return value
// through it.
AiSettings loaded(const QByteArray& stored, bool* ok = nullptr) {
    AiSettings s;
    const bool r = s.load(QString::fromUtf8(stored), kNowUs);
    if (ok)
        *ok = r;
    return s;
}

} // namespace

class TestAiSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void customModelRecord() {
        // Milliseconds, unlike kNowUs; the id embeds this value directly.
        const qint64 now = 1779300000123;
        const AiCustomModel m =
            AiCustomModel::create(u"sk-1"_qs, u"https://x/v1"_qs, u"gpt-4o-mini"_qs, u"我的"_qs, now);
        // An id is "cm_", the creation time, then a tail of one to four digits.
        const auto match = QRegularExpression(u"^cm_1779300000123_(\\d{1,4})$"_qs).match(m.id);
        QVERIFY2(match.hasMatch(), qPrintable(m.id));
        QVERIFY(!match.captured(1).startsWith(u'0') || match.captured(1) == u"0"_qs); // no padding
        QCOMPARE(m.createdAt, now);
        // Same model name, same tail; the tail is what keeps ids apart within one millisecond.
        QCOMPARE(AiCustomModel::create({}, {}, u"gpt-4o-mini"_qs, {}, now).id, m.id);
        QVERIFY(AiCustomModel::create({}, {}, u"deepseek-chat"_qs, {}, now).id != m.id);
        // A hash at the negative extreme still gives a tail in range.
        for (const QString& s : {u"polygenelubricants"_qs, u"zzzzzzzzzzzzzzzzzzzzzzzzzzzz"_qs, QString()})
            QVERIFY(AiCustomModel::idHash(s) >= 0 && AiCustomModel::idHash(s) < 10000);

        // copyWith replaces key, URL, model id and name but keeps the identity fields, id and
        // createdAt.
        const AiCustomModel edited = m.copyWith(u"sk-2"_qs, u"https://y"_qs, u"m2"_qs, u"新"_qs);
        QCOMPARE(edited.id, m.id);
        QCOMPARE(edited.createdAt, m.createdAt);
        QCOMPARE(edited.apiKey, u"sk-2"_qs);
        QCOMPARE(edited.name, u"新"_qs);

        // Member order in the written JSON is fixed: id, apiUrl, apiKey, modelId, name, createdAt.
        const QByteArray expected = "{\"id\":\"" + m.id.toUtf8() +
                                    "\",\"apiUrl\":\"https://y\",\"apiKey\":\"sk-2\",\"modelId\":\"m2\","
                                    "\"name\":\"新\",\"createdAt\":1779300000123}";
        QCOMPARE(edited.toJson().toJson(), expected);
        // Reading the written object back yields an equal record, so the round trip loses nothing.
        QCOMPARE(AiCustomModel::fromJson(edited.toJson().toObject(), kNowUs),
                 std::optional<AiCustomModel>(edited));
    }

    void customModelReading_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("createdAt");
        // Absent or null id, name and time fall back to a legacy id built from kNowUs, the default
        // name and 0. A fractional time such as 17.9 is truncated to 17. A key that is not text,
        // or a time given as text, rejects the whole record.
        QTest::newRow("empty") << QByteArray("{}") << true << u"cm_legacy_1779300000123456"_qs
                               << u"自定义模型"_qs << qint64(0);
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"name":null,"createdAt":null})") << true
                               << u"cm_legacy_1779300000123456"_qs << u"自定义模型"_qs << qint64(0);
        QTest::newRow("full") << QByteArray(R"({"id":"cm_1_2","name":"A","createdAt":17.9})") << true
                              << u"cm_1_2"_qs << u"A"_qs << qint64(17);
        QTest::newRow("key not text")
            << QByteArray(R"({"apiKey":123})") << false << QString() << QString() << qint64(0);
        QTest::newRow("time as text")
            << QByteArray(R"({"createdAt":"5"})") << false << QString() << QString() << qint64(0);
    }
    void customModelReading() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        const auto m = AiCustomModel::fromJson(QJsonDocument::fromJson(json).object(), kNowUs);
        QCOMPARE(m.has_value(), valid);
        if (!m)
            return;
        QTEST(m->id, "id");
        QTEST(m->name, "name");
        QTEST(m->createdAt, "createdAt");
    }

    void loading_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("modelType");
        QTest::addColumn<qint64>("freeModelId"); // -1: absent
        QTest::addColumn<QStringList>("modelIds");
        QTest::addColumn<QString>("selected"); // "-": absent
        QTest::addColumn<QString>("playType");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QList<int>>("numbers"); // autoInterval, numbersPerEmit, betCount
        QTest::addColumn<QString>("triggerMode");

        const QStringList both{u"定位胆"_qs, u"二星直选"_qs};
        const QList<int> defaults{5, 2, 5};
        // The empty-object row shows the defaults: free model type, no free model id, no custom
        // models or selection, 二星直选 selected with both play types enabled, numbers 5, 2, 5 and
        // manual trigger.
        QTest::newRow("empty object") << QByteArray("{}") << true << u"free"_qs << qint64(-1) << QStringList()
                                      << u"-"_qs << u"二星直选"_qs << both << defaults << u"manual"_qs;
        // A lone legacy customModel without an id becomes the only listed model, gets the kNowUs
        // legacy id and is selected.
        QTest::newRow("legacy model without id")
            << QByteArray(R"({"modelType":"custom","customModel":{"apiKey":"sk-9","modelId":"m"}})") << true
            << u"custom"_qs << qint64(-1) << QStringList{u"cm_legacy_1779300000123456"_qs}
            << u"cm_legacy_1779300000123456"_qs << u"二星直选"_qs << both << defaults << u"manual"_qs;
        // With a customModels list present the legacy member is ignored, the non-object 7 is
        // skipped, and with no stored selection the first model is chosen.
        QTest::newRow("list wins over legacy, others skipped, first selected")
            << QByteArray(R"({"customModels":[{"id":"a"},7,{"id":"b"}],"customModel":{"id":"old"}})") << true
            << u"free"_qs << qint64(-1) << QStringList{u"a"_qs, u"b"_qs} << u"a"_qs << u"二星直选"_qs << both
            << defaults << u"manual"_qs;
        // 三星直选 as the selection falls back to 二星直选 and the enabled list becomes just 二星直选. 定位胆 as
        // the selection leaves only 定位胆 enabled. An unknown selection falls back to 二星直选, but the
        // stored enabled list is kept as given.
        QTest::newRow("三星直选 migrates")
            << QByteArray(R"({"selectedPlayType":"三星直选","enabledPlayTypes":["定位胆","三星直选"]})")
            << true << u"free"_qs << qint64(-1) << QStringList() << u"-"_qs << u"二星直选"_qs
            << QStringList{u"二星直选"_qs} << defaults << u"manual"_qs;
        QTest::newRow("定位胆 narrows the enabled set")
            << QByteArray(R"({"selectedPlayType":"定位胆","enabledPlayTypes":["定位胆","二星直选"]})") << true
            << u"free"_qs << qint64(-1) << QStringList() << u"-"_qs << u"定位胆"_qs
            << QStringList{u"定位胆"_qs} << defaults << u"manual"_qs;
        QTest::newRow("other play type leaves both")
            << QByteArray(R"({"selectedPlayType":"五星直选","enabledPlayTypes":["四星直选"]})") << true
            << u"free"_qs << qint64(-1) << QStringList() << u"-"_qs << u"二星直选"_qs
            << QStringList{u"四星直选"_qs} << defaults << u"manual"_qs;
        // autoInterval 0 is raised to 1, numbersPerEmit 3.7 is truncated to 3 and betCount 500 is
        // lowered to 100; freeModelId 2.0 reads as 2.
        QTest::newRow("numbers, clamped")
            << QByteArray(
                   R"({"freeModelId":2.0,"triggerMode":"hybrid","autoInterval":0,"numbersPerEmit":3.7,"betCount":500})")
            << true << u"free"_qs << qint64(2) << QStringList() << u"-"_qs << u"二星直选"_qs << both
            << QList<int>{1, 3, 100} << u"hybrid"_qs;
        // The model whose id is a number fails: load returns false, modelType and freeModelId read
        // before it stay, and betCount after it keeps its default 5.
        QTest::newRow("wrong type stops, keeping the earlier members")
            << QByteArray(R"({"modelType":"custom","freeModelId":7,"customModels":[{"id":5}],"betCount":9})")
            << false << u"custom"_qs << qint64(7) << QStringList() << u"-"_qs << u"二星直选"_qs << both
            << defaults << u"manual"_qs;
        // Truncated text fails and leaves every default in place.
        QTest::newRow("not JSON") << QByteArray("{\"modelType\":") << false << u"free"_qs << qint64(-1)
                                  << QStringList() << u"-"_qs << u"二星直选"_qs << both << defaults
                                  << u"manual"_qs;
    }
    void loading() {
        QFETCH(QByteArray, stored);
        bool ok = false;
        const AiSettings s = loaded(stored, &ok);
        QTEST(ok, "complete");
        QTEST(s.modelType, "modelType");
        QTEST(s.freeModelId.value_or(-1), "freeModelId");
        QStringList ids;
        for (const AiCustomModel& m : s.customModels)
            ids << m.id;
        QTEST(ids, "modelIds");
        QTEST(s.selectedCustomModelId.value_or(u"-"_qs), "selected");
        QTEST(s.selectedPlayType, "playType");
        QTEST(s.enabledPlayTypes, "enabled");
        QTEST((QList<int>{s.autoInterval, s.numbersPerEmit, s.betCount}), "numbers");
        QTEST(s.triggerMode, "triggerMode");
    }

    void savedTextRoundTrips() {
        AiSettings s;
        s.modelType = u"custom"_qs;
        s.freeModelId = 3;
        s.customModels = {AiCustomModel::create(u"sk-a"_qs, u"https://a"_qs, u"ma"_qs, u"A"_qs, 10),
                          AiCustomModel::create(u"sk-b"_qs, u"https://b"_qs, u"mb"_qs, u"B"_qs, 20)};
        s.selectedCustomModelId = s.customModels[1].id;
        s.selectedPlayType = u"定位胆"_qs;
        s.enabledPlayTypes = {u"定位胆"_qs};
        s.triggerMode = u"auto"_qs;
        s.autoInterval = 10;
        s.numbersPerEmit = 1;
        s.betCount = 100;

        const QByteArray text = s.toJson();
        qsizetype last = -1;
        // Each key must appear after the previous one, which fixes the written order, with
        // enabledPlayTypes ahead of selectedPlayType.
        for (const char* k :
             {"modelType", "freeModelId", "customModels", "selectedCustomModelId", "enabledPlayTypes",
              "selectedPlayType", "triggerMode", "autoInterval", "numbersPerEmit", "betCount"}) {
            const qsizetype at = text.indexOf(QByteArray(QByteArray("\"") + k + "\":"));
            QVERIFY2(at > last, k);
            last = at;
        }

        AiSettings back;
        QVERIFY(back.load(QString::fromUtf8(text), kNowUs));
        // Going through text gives settings equal to the original.
        QCOMPARE(back, s);

        // Absent choices are written as null and read back as absent.
        const QByteArray empty = AiSettings().toJson();
        QVERIFY(empty.contains(R"("freeModelId":null)"));
        QVERIFY(empty.contains(R"("selectedCustomModelId":null)"));
        AiSettings fresh;
        fresh.freeModelId = 1;
        fresh.selectedCustomModelId = u"x"_qs;
        QVERIFY(fresh.load(QString::fromUtf8(empty), kNowUs));
        // The values set on fresh before loading are cleared, so a null in the text means absent
        // rather than keeping what was there.
        QVERIFY(!fresh.freeModelId && !fresh.selectedCustomModelId);
    }
};

QTEST_GUILESS_MAIN(TestAiSettings)
#include "tst_ai_settings.moc"
