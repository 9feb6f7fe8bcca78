#include "record/record_features.h"

#include "home/home_page.h"
#include "record/record_page.h"

void registerRecordFeatures() {
    HomePage::registerPage(QStringLiteral("我的战绩"), [](HomePage* home) { return new RecordPage(home->context()); });
}
