/*
 * Writes AiSettings as JSON text with a fixed member order and reads it back. load returns false
 * when the text does not parse or any member has the wrong type. Otherwise it fills the members
 * one by one: unknown choices fall back to defaults, integers are clamped to their ranges, an
 * older single `customModel` is accepted when no list exists, and a recognised stored play type
 * resets the enabled list. Members are assigned as they are read, so a false return can leave
 * earlier members already updated.
 */
#include "ai/ai_settings.h"

#include "net/json_read.h"
#include "plans/play_types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

// A text member, or `def` when it is missing or not one of `allowed`; false for a non-text.
bool readChoice(const QJsonObject& o, const char* key, const QStringList& allowed, const QString& def,
                QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing member or null gives the default and still counts as success.
    if (absent(v)) {
        out = def;
        return true;
    }
    if (!v.isString())
        return false;
    // A text outside the allowed set falls back quietly. For example, modelType "paid" becomes
    // "free".
    out = allowed.contains(v.toString()) ? v.toString() : def;
    return true;
}

bool readInt(const QJsonObject& o, const char* key, int def, int lo, int hi, int& out) {
    bool ok = true;
    // A missing member gives `def`. Only a value that strictInt refuses makes the load fail.
    const qint64 n = JsonRead::strictInt(o.value(QLatin1String(key)), def, ok);
    if (!ok)
        return false;
    // Out-of-range values never come from the setters; clamping keeps a hand-edited or damaged
    // entry from reaching the server or firing the automatic mode every tick.
    out = int(std::clamp<qint64>(n, lo, hi));
    return true;
}

} // namespace

QByteArray AiSettings::toJson() const {
    QList<OrderedJson> models;
    for (const AiCustomModel& m : customModels)
        models << m.toJson();
    OrderedJson o;
    // With no free model chosen, the key is still written, as null, so the member order stays
    // fixed.
    o.add(QStringLiteral("modelType"), modelType)
        .add(QStringLiteral("freeModelId"),
             freeModelId ? QJsonValue(*freeModelId) : QJsonValue(QJsonValue::Null))
        .add(QStringLiteral("customModels"), models)
        .add(QStringLiteral("selectedCustomModelId"),
             selectedCustomModelId ? QJsonValue(*selectedCustomModelId) : QJsonValue(QJsonValue::Null))
        .add(QStringLiteral("enabledPlayTypes"), QJsonArray::fromStringList(enabledPlayTypes))
        .add(QStringLiteral("selectedPlayType"), selectedPlayType)
        .add(QStringLiteral("triggerMode"), triggerMode)
        .add(QStringLiteral("autoInterval"), autoInterval)
        .add(QStringLiteral("numbersPerEmit"), numbersPerEmit)
        .add(QStringLiteral("betCount"), betCount);
    return o.toJson();
}

bool AiSettings::load(const QString& text, qint64 nowUs) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // A top-level array or scalar fails just like unparsable text.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();

    if (!readChoice(o, "modelType", {QStringLiteral("free"), QStringLiteral("custom")},
                    QStringLiteral("free"), modelType))
        return false;

    const QJsonValue freeId = o.value(QLatin1String("freeModelId"));
    // Absent or null clears the choice. Any other value must pass strictInt or the load fails.
    if (absent(freeId)) {
        freeModelId.reset();
    } else {
        bool ok = true;
        const qint64 id = JsonRead::strictInt(freeId, 0, ok);
        if (!ok)
            return false;
        freeModelId = id;
    }

    const QJsonValue list = o.value(QLatin1String("customModels"));
    const QJsonValue legacy = o.value(QLatin1String("customModel"));
    // The list takes priority over the older single record. Non-object entries are skipped, but a
    // single malformed record fails the whole load. When neither member is present, customModels
    // keeps its current value.
    if (list.isArray()) {
        QList<AiCustomModel> models;
        for (const QJsonValue& v : list.toArray()) {
            if (!v.isObject())
                continue;
            const auto m = AiCustomModel::fromJson(v.toObject(), nowUs);
            if (!m)
                return false;
            models << *m;
        }
        customModels = models;
    } else if (legacy.isObject()) {
        const auto m = AiCustomModel::fromJson(legacy.toObject(), nowUs);
        if (!m)
            return false;
        customModels = {*m};
    }

    const QJsonValue selected = o.value(QLatin1String("selectedCustomModelId"));
    // A stored selection is kept even if no loaded model has that id. Without one, the first model
    // is selected, or none when the list is empty.
    if (!absent(selected)) {
        if (!selected.isString())
            return false;
        selectedCustomModelId = selected.toString();
    } else if (!customModels.isEmpty()) {
        selectedCustomModelId = customModels.first().id;
    } else {
        selectedCustomModelId.reset();
    }

    const QJsonValue enabled = o.value(QLatin1String("enabledPlayTypes"));
    // Duplicates are dropped while keeping first-seen order. A missing or non-array member leaves
    // the current list as it is.
    if (enabled.isArray()) {
        QStringList types;
        for (const QJsonValue& v : enabled.toArray()) {
            const QString t = JsonRead::text(v);
            if (!types.contains(t))
                types << t;
        }
        enabledPlayTypes = types;
    }

    // The checks run in order and stop at the first failure, so later members then keep their
    // earlier values.
    if (!readChoice(o, "triggerMode",
                    {QStringLiteral("manual"), QStringLiteral("auto"), QStringLiteral("hybrid")},
                    QStringLiteral("manual"), triggerMode) ||
        !readInt(o, "autoInterval", 5, kMinAutoInterval, kMaxAutoInterval, autoInterval) ||
        !readInt(o, "numbersPerEmit", 2, kMinNumbersPerEmit, kMaxNumbersPerEmit, numbersPerEmit) ||
        !readInt(o, "betCount", 5, kMinBetCount, kMaxBetCount, betCount))
        return false;

    // 三星直选 is no longer offered: its users continue with 二星直选.
    const QJsonValue play = o.value(QLatin1String("selectedPlayType"));
    if (!absent(play) && !play.isString())
        return false;
    // An absent play type reads as an empty string, matches none of the cases below, and leaves
    // both play-type members as they were.
    const QString stored = play.toString();
    if (stored == PlayTypes::kSanXingZhiXuan) {
        selectedPlayType = PlayTypes::kErXingZhiXuan;
        enabledPlayTypes = {selectedPlayType};
    } else if (stored == PlayTypes::kDingWeiDan || stored == PlayTypes::kErXingZhiXuan) {
        selectedPlayType = stored;
        enabledPlayTypes = {selectedPlayType};
    }
    return true;
}
