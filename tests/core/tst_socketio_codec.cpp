/*
 * Tests the Socket.IO and Engine.IO text codec, the reconnect Backoff and the event payload
 * readers. decodeEngine strips the one-digit Engine.IO type and keeps the rest as data.
 * decodeSocket parses that data into a type, an optional namespace, an optional ack id and a JSON
 * payload, and encodeSocket and encodeEngine go the other way. The event readers take a JSON value
 * and give no value when a required field is missing or has the wrong JSON type.
 */
#include "net/socket_service.h"
#include "net/socketio/backoff.h"
#include "net/socketio/frame_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace SocketIoCodec;

class TestSocketIoCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void socketPackets_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        // A missing ack id is compared as -1 through value_or.
        QTest::addColumn<qint64>("ackId"); // -1: none
        QTest::addColumn<QString>("nsp");
        // Packets without a namespace get "/".
        QTest::newRow("connect reply") << u"0{\"sid\":\"abc\"}"_qs << true << 0 << -1ll << u"/"_qs;
        QTest::newRow("connect without payload") << u"0"_qs << true << 0 << -1ll << u"/"_qs;
        // CONNECT takes an object payload or none, so an array or null is refused.
        QTest::newRow("connect with array") << u"0[]"_qs << false << 0 << -1ll << u"/"_qs;
        QTest::newRow("connect with null") << u"0null"_qs << false << 0 << -1ll << u"/"_qs;
        QTest::newRow("event") << u"2[\"planner:emit\",{\"a\":1}]"_qs << true << 2 << -1ll << u"/"_qs;
        // Digits between the type and the JSON are the ack id, here 0.
        QTest::newRow("event with ack id") << u"20[\"q\",1]"_qs << true << 2 << 0ll << u"/"_qs;
        QTest::newRow("event with long ack id") << u"2123[\"q\"]"_qs << true << 2 << 123ll << u"/"_qs;
        // A namespace starts with "/" and ends at the comma, and the ack id follows it.
        QTest::newRow("event in namespace") << u"2/admin,5[\"q\"]"_qs << true << 2 << 5ll << u"/admin"_qs;
        // "connect" is refused as an event name.
        QTest::newRow("reserved name") << u"2[\"connect\"]"_qs << false << 2 << -1ll << u"/"_qs;
        QTest::newRow("event not array") << u"2{}"_qs << false << 2 << -1ll << u"/"_qs;
        QTest::newRow("event empty array") << u"2[]"_qs << false << 2 << -1ll << u"/"_qs;
        QTest::newRow("event name not text") << u"2[1,2]"_qs << false << 2 << -1ll << u"/"_qs;
        QTest::newRow("disconnect") << u"1"_qs << true << 1 << -1ll << u"/"_qs;
        // DISCONNECT must carry no payload.
        QTest::newRow("disconnect with data") << u"1{}"_qs << false << 1 << -1ll << u"/"_qs;
        QTest::newRow("connect error object") << u"4{\"message\":\"not authorized\",\"data\":{\"code\":401}}"_qs
                                               << true << 4 << -1ll << u"/"_qs;
        QTest::newRow("connect error string") << u"4\"bad\""_qs << true << 4 << -1ll << u"/"_qs;
        // CONNECT_ERROR takes an object or a string, but a bare number after the type is refused.
        QTest::newRow("connect error number") << u"44"_qs << false << 4 << -1ll << u"/"_qs;
        QTest::newRow("ack") << u"31[true]"_qs << true << 3 << 1ll << u"/"_qs;
        // A binary event needs its attachment count followed by "-", here 1.
        QTest::newRow("binary event") << u"51-[\"q\",{\"_placeholder\":true,\"num\":0}]"_qs << true << 5 << -1ll << u"/"_qs;
        QTest::newRow("binary without count") << u"5[\"q\"]"_qs << false << 5 << -1ll << u"/"_qs;
        QTest::newRow("truncated json") << u"2[\"planner:emit\",{\"a\""_qs << false << 2 << -1ll << u"/"_qs;
        QTest::newRow("unknown type") << u"9[\"q\"]"_qs << false << 9 << -1ll << u"/"_qs;
        QTest::newRow("empty") << QString() << false << 0 << -1ll << u"/"_qs;
        // An ack id too large for qint64 is refused rather than wrapped.
        QTest::newRow("huge ack id") << u"29999999999999999999999[\"q\"]"_qs << false << 2 << -1ll << u"/"_qs;
        // 1e999999 is beyond a double's range, and the packet is refused.
        QTest::newRow("huge number payload") << u"2[\"q\",1e999999]"_qs << false << 2 << -1ll << u"/"_qs;
    }
    void socketPackets() {
        QFETCH(QString, payload);
        QFETCH(bool, valid);
        QFETCH(int, type);
        QFETCH(qint64, ackId);
        QFETCH(QString, nsp);
        const auto p = decodeSocket(payload);
        QCOMPARE(p.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(int(p->type), type);
        QCOMPARE(p->ackId.value_or(-1), ackId);
        QCOMPARE(p->nsp, nsp);
        // Only the data is compared after re-encoding; type, ack id and namespace are checked
        // above.
        QCOMPARE(decodeSocket(encodeSocket(*p))->data, p->data); // encoding round-trips
    }

    void enginePackets() {
        // Empty input, an unknown type digit and a non-digit are all refused.
        QVERIFY(!decodeEngine(QString()));
        QVERIFY(!decodeEngine(u"9"_qs));
        QVERIFY(!decodeEngine(u"x"_qs));
        QCOMPARE(int(decodeEngine(u"2"_qs)->type), int(EngineType::Ping));
        // Engine type 4 is a message whose data is the Socket.IO packet text that follows.
        QCOMPARE(decodeEngine(u"42[\"a\"]"_qs)->data, u"2[\"a\"]"_qs);
        QCOMPARE(encodeEngine(EngineType::Pong), u"3"_qs);
        const auto open = decodeOpen(u"{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":300,\"pingTimeout\":200,\"maxPayload\":1000000}"_qs);
        QVERIFY(open);
        QCOMPARE(open->pingInterval, 300);
        QCOMPARE(open->pingTimeout, 200);
        // An open packet without a sid is refused.
        QVERIFY(!decodeOpen(u"{\"pingInterval\":1}"_qs));
        // A negative pingInterval falls back to 25000.
        QCOMPARE(decodeOpen(u"{\"sid\":\"s\",\"pingInterval\":-5}"_qs)->pingInterval, 25000);
        // The default namespace "/" is left out of the encoded text, leaving the type digit
        // followed by the JSON.
        QCOMPARE(encodeSocket(SocketPacket{SocketType::Connect, u"/"_qs, {}, 0, QJsonObject{{u"token"_qs, u"t"_qs}}}),
                 u"0{\"token\":\"t\"}"_qs);
    }

    void backoffBounds() {
        // Random values at both ends and in the middle; both jitter directions.
        for (double r : {0.0, 0.15, 0.5, 0.95, 0.999}) {
            // Base 2000 ms, cap 10000 ms, jitter 0.5 and a fixed random source. The first delay
            // stays within 2000 ±50% (1000..3000), and the second within 4000 ±50% (2000..6000).
            Backoff b(2000, 10000, 0.5, [r] { return r; });
            const int first = b.duration();
            QVERIFY2(first >= 1000 && first <= 3000, qPrintable(QString::number(first)));
            const int second = b.duration();
            QVERIFY(second >= 2000 && second <= 6000);
            for (int i = 0; i < 100000; ++i) {
                const int d = b.duration();
                // Once at the cap, jitter keeps every delay within 5000..10000. The 100000 further
                // calls also check that growth does not overflow past the cap.
                QVERIFY(d >= 5000 && d <= 10000);
            }
            b.reset();
            // reset() brings the next delay back to the first step's range.
            QVERIFY(b.duration() <= 3000);
        }
        // Jitter goes on at the cap, so reconnecting clients do not move in lockstep.
        Backoff low(2000, 10000, 0.5, [] { return 0.25; });
        // With doubling from 2000, five calls are enough to pass the 10000 cap.
        for (int i = 0; i < 5; ++i)
            low.duration();
        QVERIFY(low.duration() < 10000);
    }

    void plannerEvents() {
        // An isHit of 1 is read as false. A missing status and period index read as "inProgress"
        // and 1.
        auto verified = PlannerVerifiedEvent::fromPayload(QJsonObject{{u"plannerId"_qs, 7}, {u"isHit"_qs, 1}});
        QVERIFY(verified);
        QCOMPARE(verified->status, u"inProgress"_qs);
        QCOMPARE(verified->currentPeriodIndex, 1);
        QVERIFY(!verified->isHit); // only the boolean true
        // A non-object payload still yields an event, with plannerId 0.
        QCOMPARE(PlannerVerifiedEvent::fromPayload(QJsonValue(u"junk"_qs))->plannerId, 0);
        // A plannerId given as text, or an emissionId given as text, makes the reader refuse the
        // object.
        QVERIFY(!PlannerVerifiedEvent::fromPayload(QJsonObject{{u"plannerId"_qs, u"7"_qs}}));
        QVERIFY(!PlannerVerifiedEvent::fromPayload(QJsonObject{{u"emissionId"_qs, u"x"_qs}}));
        // A fractional plannerId is cut to 3, and a non-string emission leaves the text empty.
        auto emit = PlannerEmitEvent::fromPayload(QJsonObject{{u"plannerId"_qs, 3.7}, {u"emission"_qs, 5}});
        QVERIFY(emit);
        QCOMPARE(emit->plannerId, 3);
        QVERIFY(emit->emission.isEmpty());
    }
    void lotteryDrawEvent_data() {
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("openDate");
        const QJsonObject full{{u"lotteryCode"_qs, u"TXFFC"_qs}, {u"issue"_qs, u"20260521-0601"_qs},
                               {u"code"_qs, u"1,2,3,4,5"_qs}, {u"openDate"_qs, u"2026-05-21 10:01:00"_qs}};
        // Builders for rows that drop or replace one field of the complete object.
        auto without = [&](const QString& key) { QJsonObject o = full; o.remove(key); return QJsonValue(o); };
        auto with = [&](const QString& key, const QJsonValue& v) { QJsonObject o = full; o.insert(key, v); return QJsonValue(o); };
        QTest::newRow("complete") << QJsonValue(full) << true << u"2026-05-21 10:01:00"_qs;
        // openDate is optional and reads as an empty string when missing. The other three fields
        // must be text, and an empty code counts as unusable.
        QTest::newRow("no open time") << without(u"openDate"_qs) << true << QString();
        QTest::newRow("no lottery") << without(u"lotteryCode"_qs) << false << QString();
        QTest::newRow("issue as a number") << with(u"issue"_qs, 601) << false << QString();
        QTest::newRow("empty digits") << with(u"code"_qs, u""_qs) << false << QString();
        QTest::newRow("not an object") << QJsonValue(u"TXFFC"_qs) << false << QString();
    }
    void lotteryDrawEvent() {
        QFETCH(QJsonValue, payload);
        QFETCH(bool, read);
        QFETCH(QString, openDate);
        const auto e = LotteryDrawEvent::fromPayload(payload);
        QCOMPARE(e.has_value(), read);
        if (!read)
            return;
        QCOMPARE(e->lotteryCode, u"TXFFC"_qs);
        QCOMPARE(e->issue, u"20260521-0601"_qs);
        QCOMPARE(e->code, u"1,2,3,4,5"_qs);
        QCOMPARE(e->openDate, openDate);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoCodec)
#include "tst_socketio_codec.moc"
