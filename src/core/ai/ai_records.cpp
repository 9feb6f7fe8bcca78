/*
 * Converts AI model records and generation results between JSON and the structs declared in
 * ai_records.h. Free models come from the backend and are read leniently, except that the id must
 * be a JSON number. Custom models are stored in our own settings format: fromJson rejects any
 * member of the wrong type, and toJson writes the members in a fixed order. create builds a new id
 * from the creation time and a hash of the model id, while copyWith replaces only the editable
 * fields.
 */
#include "ai/ai_records.h"

#include "net/json_read.h"

#include <QJsonArray>
#include <cstdlib>

namespace {

// A missing member and an explicit JSON null count the same, so both keep the caller's preset
// value.
bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

// Stored settings are our own format: a member of the wrong type means the text is not ours.
bool strictText(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // When the member is absent, `out` is left untouched, so a default the caller put there
    // beforehand survives.
    if (absent(v))
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

} // namespace

std::optional<AiFreeModel> AiFreeModel::fromJson(const QJsonObject& o) {
    const QJsonValue idV = o.value(QLatin1String("id"));
    // QJsonValue holds every JSON number as a double, so this accepts any numeric id and rejects a
    // quoted id such as "3" rather than converting it.
    if (!idV.isDouble())
        return std::nullopt;
    AiFreeModel m;
    bool ok = true;
    m.id = JsonRead::strictInt(idV, 0, ok);
    m.name = JsonRead::text(o.value(QLatin1String("name")));
    m.provider = JsonRead::text(o.value(QLatin1String("provider")));
    m.modelId = JsonRead::text(o.value(QLatin1String("modelId")));
    return m;
}

int AiCustomModel::idHash(const QString& modelId) {
    qint32 h = 0;
    for (const QChar c : modelId)
        h = qint32(quint32(h) * 31u + c.unicode());
    // Widening to qint64 before llabs keeps the most negative 32-bit value from overflowing. The
    // modulo then yields 0..9999, so "ab" ends as 3105.
    return int(std::llabs(qint64(h)) % 10000);
}

AiCustomModel AiCustomModel::create(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                                    const QString& name, qint64 nowMs) {
    AiCustomModel m;
    m.id =
        QStringLiteral("cm_") + QString::number(nowMs) + QLatin1Char('_') + QString::number(idHash(modelId));
    m.apiKey = apiKey;
    m.apiUrl = apiUrl;
    m.modelId = modelId;
    m.name = name;
    m.createdAt = nowMs;
    return m;
}

AiCustomModel AiCustomModel::copyWith(const QString& apiKey, const QString& apiUrl, const QString& modelId,
                                      const QString& name) const {
    // Starting from a copy keeps `id` and `createdAt`, so an edited model keeps its identity and
    // its creation time.
    AiCustomModel m = *this;
    m.apiKey = apiKey;
    m.apiUrl = apiUrl;
    m.modelId = modelId;
    m.name = name;
    return m;
}

OrderedJson AiCustomModel::toJson() const {
    OrderedJson o;
    o.add(QStringLiteral("id"), id)
        .add(QStringLiteral("apiUrl"), apiUrl)
        .add(QStringLiteral("apiKey"), apiKey)
        .add(QStringLiteral("modelId"), modelId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("createdAt"), createdAt);
    return o;
}

std::optional<AiCustomModel> AiCustomModel::fromJson(const QJsonObject& o, qint64 nowUs) {
    AiCustomModel m;
    // This preset id survives only when the stored record has no "id", because strictText
    // overwrites it only with a string. Members that are absent keep their defaults, for example
    // the default name.
    m.id = QStringLiteral("cm_legacy_") + QString::number(nowUs);
    if (!strictText(o, "id", m.id) || !strictText(o, "apiUrl", m.apiUrl) ||
        !strictText(o, "apiKey", m.apiKey) || !strictText(o, "modelId", m.modelId) ||
        !strictText(o, "name", m.name))
        return std::nullopt;
    bool ok = true;
    // A missing createdAt becomes 0, the default passed in. A present value that strictInt rejects
    // fails the whole record.
    m.createdAt = JsonRead::strictInt(o.value(QLatin1String("createdAt")), 0, ok);
    if (!ok)
        return std::nullopt;
    return m;
}

AiGenerateResult AiGenerateResult::fromJson(const QJsonObject& result) {
    AiGenerateResult r;
    const QJsonValue numbers = result.value(QLatin1String("numbers"));
    // A missing or non-array "numbers" member yields an empty list. Each element is converted with
    // JsonRead::text.
    if (numbers.isArray()) {
        for (const QJsonValue& n : numbers.toArray())
            r.numbers << JsonRead::text(n);
    }
    return r;
}
