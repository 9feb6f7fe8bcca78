// libFuzzer target: the readers of every record the client gets from the backend or keeps in
// its stores (plans, planners, emissions, AI records and settings, ads, version feed,
// templates, the cached user). Any input must read without crashing, and what the client
// stores must read back as what it wrote.
#include "accounts/auth_service.h"
#include "ads/ad_models.h"
#include "ai/ai_records.h"
#include "ai/ai_settings.h"
#include "net/envelope.h"
#include "planners/planner.h"
#include "plans/plan_list_reader.h"
#include "plans/plan_record.h"
#include "plans/plan_template.h"
#include "updates/version_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

void readRecord(const QJsonObject& o) {
    const PlanRecord plan = PlanRecord::fromJson(o);
    (void)plan.toJson();
    (void)plan.profit();
    (void)plan.getHitPositionNames();
    (void)Planner::fromJson(o);
    (void)PlannerStats::fromJson(o);
    (void)PlannerEmission::fromJson(o);
    (void)PlannerEmission::fromSnakeJson(o);
    (void)TodayStats::fromJson(o);
    (void)AiFreeModel::fromJson(o);
    if (const auto m = AiCustomModel::fromJson(o, 1))
        (void)m->toJson();
    (void)AiGenerateResult::fromJson(o);
    (void)AdBannerModel::fromJson(o, QUrl(QStringLiteral("http://127.0.0.1:8787")));
    (void)RemoteVersion::fromJson(o);
    (void)AuthUser::fromJson(o);
    if (const auto t = PlanTemplate::fromJson(o)) {
        const auto again = PlanTemplate::fromJson(t->toJson());
        if (!again || again->toJson() != t->toJson())
            __builtin_trap(); // a saved template reads back unchanged
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // The plan list read straight from its bytes, and every plan it gives.
    if (const auto page = PlanListReader::read(bytes))
        for (const PlanRecord& p : page->plans)
            (void)p.toJson();

    // The record itself, the elements of a list, and one level of nesting (a `data` member).
    QList<QJsonObject> objects;
    const QJsonArray top = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    for (const QJsonValue& v : top) {
        const QJsonObject o = v.toObject();
        objects << o;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.value().isObject())
                objects << it.value().toObject();
            for (const QJsonValue& inner : it.value().toArray())
                objects << inner.toObject();
        }
    }
    for (const QJsonObject& o : std::as_const(objects)) {
        readRecord(o);
        (void)Envelope::readDataList<Planner>(o, &Planner::fromJson, QStringLiteral("x"));
        (void)Envelope::readDataList<PlannerEmission>(o, &PlannerEmission::fromSnakeJson, QStringLiteral("x"));
    }

    // The AI settings text as the credential store holds it. Loading narrows the enabled play
    // types to the selected one, so the first reload may differ; from then on saving and
    // loading must keep everything (API keys among it).
    AiSettings settings;
    if (settings.load(QString::fromUtf8(bytes), 1)) {
        AiSettings once, twice;
        if (!once.load(QString::fromUtf8(settings.toJson()), 1) || !twice.load(QString::fromUtf8(once.toJson()), 1)
            || !(twice == once))
            __builtin_trap();
    }
    return 0;
}
