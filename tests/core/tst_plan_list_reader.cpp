// The plan list read straight from its bytes must give what the general reader gives.
#include "plans/plan_list_reader.h"
#include "plans/plan_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// JSON written with single quotes, so the tables read easily; \' is a quote inside a string.
QByteArray j(const char* text) {
    // Every single quote becomes a double quote. A backslash before a quote keeps the backslash
    // and the quote becomes a double quote, so 'x\'y' comes out as "x\"y", an escaped quote inside
    // a JSON string. The ++i steps past that quote.
    QByteArray out(text);
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i] == '\'')
            out[i] = '"';
        else if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == '\'')
            out[++i] = '"';
    return out;
}

// The paged form nests the plans under data.plans, next to total 7, page 1 and pageSize 500. The
// whole-list form makes data the array itself. The total is 7 whatever the plan count, so
// pagesAndWholeLists can tell a copied total from a counted one.
QByteArray envelope(const QByteArray& plans, bool paged = true) {
    if (paged)
        return j("{'ok':true,'data':{'plans':[") + plans + j("],'total':7,'page':1,'pageSize':500}}");
    return j("{'ok':true,'data':[") + plans + "]}";
}

// The general reading of one plan: its object parsed as a JSON document.
QJsonObject general(const QByteArray& plan) {
    // This is the reference reading. The fast reader's plans are compared with it through toJson,
    // so both sides go through the same serialisation.
    return PlanRecord::fromJson(QJsonDocument::fromJson(plan).object()).toJson();
}

// Every field is filled and loose typing is mixed in: isHit is false in one result and 1 in the
// other, and createdAt carries milliseconds.
const QByteArray kTypical = j("{'id':'p1','lotteryType':'腾讯分分彩','playType':'二星直选','startIssue':'20260521-0001',"
            "'endIssue':'20260521-0003','totalPeriods':3,'selectedNumbers':{'0':[1,2,2],'4':[9]},'unitCost':2,'odds':1980.5,"
            "'totalBets':6,'multipliers':[1,2,4],'extraCombos':[[0,1],[3,4]],'singleStyleNumbers':['31','07'],'status':'win',"
            "'currentPeriodIndex':2,'winAtPeriod':2,'winCode':'3,1,0,0,0','periodResults':[{'issue':'20260521-0001',"
            "'code':'0,0,0,0,0','isHit':false,'multiplier':1},{'issue':'20260521-0002','code':'3,1,0,0,0','isHit':1,"
            "'multiplier':2}],'createdAt':'2026-05-21T10:00:05.120'}");

} // namespace

class TestPlanListReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is one plan object, which the test wraps in the paged envelope. The rows cover
    // missing, null and text-typed fields, odd list elements, duplicate keys, very long and
    // out-of-range numbers and a UTC time, and the two readings must agree on all of them.
    void plansReadAsTheGeneralReaderReadsThem_data() {
        QTest::addColumn<QByteArray>("plan");
        QTest::newRow("as the server writes it") << kTypical;
        QTest::newRow("fields missing") << QByteArray(j("{'id':'p2','createdAt':'2026-05-21 10:00:00'}"));
        QTest::newRow("fields null") << QByteArray(j("{'id':null,'playType':null,'totalPeriods':null,'status':null,"
            "            'multipliers':null,'selectedNumbers':null,'periodResults':null,'createdAt':'2026-05-21T10:00:00'}"));
        QTest::newRow("numbers as text") << QByteArray(j("{'id':'p3','totalPeriods':'5','unitCost':'2.5',"
            "            'multipliers':'[1,2]','createdAt':'2026-05-21T10:00:00.000'}"));
        QTest::newRow("lists as JSON text") << QByteArray(j("{'id':'p4','selectedNumbers':'{\\'0\\':[1]}',"
            "            'extraCombos':'[[0,1]]','singleStyleNumbers':'[\\'12\\']','createdAt':'2026-05-21T10:00:00.000'}"));
        QTest::newRow("id as a number, odd elements") << QByteArray(j("{'id':99,'extraCombos':[[0,1],'bad',[3,'4']],"
            "            'periodResults':[7,{'isHit':'true','multiplier':'x'}],'createdAt':'2026-05-21T10:00:00.000'}"));
        QTest::newRow("whole doubles where integers go") << QByteArray(j("{'id':'p5','totalPeriods':3.0,"
            "            'multipliers':[1.0,2],'createdAt':'2026-05-21T10:00:00.000'}"));
        // Both readers must settle on the same one of the two ids.
        QTest::newRow("a repeated key") << QByteArray(j("{'id':'a','id':'b','createdAt':'2026-05-21T10:00:00.000'}"));
        QTest::newRow("positions with spaces and junk") << QByteArray(j("{'id':'p6','selectedNumbers':{' 1':[3],'x':[4],"
            "            '2':5},'createdAt':'2026-05-21T10:00:00.000'}"));
        // 3000 numbers, 0 to 96 repeating, built in a lambda that runs at once so the row receives
        // a QByteArray.
        QTest::newRow("a long hostile digit list") << []() -> QByteArray {
            QByteArray digits;
            for (int i = 0; i < 3000; ++i)
                digits += QByteArray::number(i % 97) + ',';
            digits.chop(1);
            return j("{'id':'p7','selectedNumbers':{'0':[") + digits + j("]},'createdAt':'2026-05-21T10:00:00.000'}");
        }();
        // 99999999999 is beyond a 32-bit int, and 1e308 is close to the largest double.
        QTest::newRow("huge and negative numbers") << QByteArray(j("{'id':'p8','totalPeriods':99999999999,"
            "            'winAtPeriod':-5,'odds':1e308,'createdAt':'2026-05-21T10:00:00.000'}"));
        QTest::newRow("creation time with an offset") << QByteArray(j("{'id':'p9','createdAt':'2026-05-21T02:00:05Z'}"));
    }
    void plansReadAsTheGeneralReaderReadsThem() {
        QFETCH(QByteArray, plan);
        const auto page = PlanListReader::read(envelope(plan));
        QVERIFY(page.has_value());
        QCOMPARE(page->plans.size(), 1);
        // The plan must be the page's only entry and match the general reading field for field.
        // createdAt is compared again below as a QDateTime, apart from toJson.
        QCOMPARE(page->plans.first().toJson(), general(plan));
        QCOMPARE(page->plans.first().createdAt, PlanRecord::fromJson(QJsonDocument::fromJson(plan).object()).createdAt);
    }

    void pagesAndWholeLists() {
        // Two plans in the paged envelope. The reader must mark the result paged, take total and
        // pageSize from the envelope (7 and 500, not the count 2) and keep both plans.
        const auto paged = PlanListReader::read(envelope(kTypical + ',' + kTypical));
        QVERIFY(paged && paged->paged);
        QCOMPARE(paged->total, 7);
        QCOMPARE(paged->pageSize, 500);
        QCOMPARE(paged->plans.size(), 2);
        // With data as a bare array, the result is marked not paged.
        const auto whole = PlanListReader::read(envelope(kTypical, false));
        QVERIFY(whole && !whole->paged);
        QCOMPARE(whole->plans.size(), 1);
    }

    // Anything but a plain successful list is left to the general reading, which reports it.
    void otherAnswersAreNotTaken_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("refused") << QByteArray(j("{'ok':false,'error':'登录已过期'}"));
        QTest::newRow("no ok") << QByteArray(j("{'data':[]}"));
        QTest::newRow("not JSON") << QByteArray("<html>");
        // chopped(3) drops the final 0}} of the envelope, so the JSON ends inside the data object.
        QTest::newRow("cut short") << envelope(kTypical).chopped(3);
        QTest::newRow("a plan that is not an object") << envelope("1");
        QTest::newRow("plans not a list") << QByteArray(j("{'ok':true,'data':{'plans':{}}}"));
        // Plan fields may come as text, but the envelope's total may not.
        QTest::newRow("total as text") << QByteArray(j("{'ok':true,'data':{'plans':[],'total':'7'}}"));
        QTest::newRow("data a number") << QByteArray(j("{'ok':true,'data':3}"));
        // A repeated envelope key must make the reader decline rather than pick one of the values.
        QTest::newRow("ok given twice") << QByteArray(j("{'ok':true,'ok':false,'data':[]}"));
        QTest::newRow("plans given twice") << QByteArray(j("{'ok':true,'data':{'plans':[],'plans':[{}],'total':1}}"));
        QTest::newRow("total given twice") << QByteArray(j("{'ok':true,'data':{'plans':[],'total':1,'total':900}}"));
    }
    void otherAnswersAreNotTaken() {
        QFETCH(QByteArray, body);
        // No rejected body may yield a value, not even an empty page.
        QVERIFY(!PlanListReader::read(body).has_value());
    }
};

QTEST_GUILESS_MAIN(TestPlanListReader)
#include "tst_plan_list_reader.moc"
