// libFuzzer target: the JSON readers and the issue arithmetic must accept any input.
#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"
#include "net/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

// The input is read both as JSON and as raw text. Each object found, at the top level or as an
// array element, goes through the lottery and JSON readers. The metadata that parses fills the
// catalogue and drives the issue calculator.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    QList<QJsonObject> objects;
    if (doc.isObject())
        objects << doc.object();
    // doc.array() is empty for an object or invalid JSON, and array elements that are not objects
    // become empty objects.
    for (const QJsonValue& v : doc.array())
        objects << v.toObject();

    QList<LotteryMeta> kinds;
    for (const QJsonObject& o : std::as_const(objects)) {
        if (auto m = LotteryMeta::fromJson(o))
            kinds << *m;
        const DrawRecord d = DrawRecord::fromJson(o);
        (void)d.numbers();
        for (auto it = o.begin(); it != o.end(); ++it) {
            (void)JsonRead::lenientField(it.value());
            (void)JsonRead::text(it.value());
            (void)JsonRead::parsedInt(it.value(), 0);
            (void)JsonRead::parsedDouble(it.value(), 0);
        }
    }
    // The catalogue is loaded even when no metadata parsed, so the empty case is covered too.
    LotteryCatalogue cat;
    cat.load(kinds);
    (void)cat.byCategory();

    (void)JsonRead::objectFromText(text);
    (void)JsonRead::lenientField(QJsonValue(text));
    (void)parseDrawnNumbers(text);
    for (const LotteryMeta& k : std::as_const(kinds)) {
        (void)IssueCalculator::parse(text, &k);
        (void)IssueCalculator::shortDisplay(text, &k);
    }
    (void)IssueCalculator::shortDisplay(text);
    // The first byte spreads n from −100000000 (byte 0) to 155000765 (byte 255, since 255·1000003
    // = 255000765). The second byte gives −5…250 for the last argument.
    const qint64 n = size > 0 ? static_cast<qint64>(data[0]) * 1000003 - 100000000 : 1;
    (void)IssueCalculator::addPeriod(text, n, size > 1 ? data[1] - 5 : 1440);
    (void)IssueCalculator::diffPeriods(text, text.mid(1), 1440);
    return 0;
}
