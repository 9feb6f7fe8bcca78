#include "record/record_features.h"

#include "app/feature_registry.h"
#include "home/home_page.h"
#include "record/record_page.h"

using namespace Qt::StringLiterals;

void registerRecordFeatures() {
    // The id is stored as the remembered choice: never rename.
    Feature record{u"plans.record"_s, u"人工计划平台"_s, u"我的战绩"_s};
    record.page = [](HomePage* home) { return new RecordPage(home->context()); };
    FeatureRegistry::add(std::move(record));
}
