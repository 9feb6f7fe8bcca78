#include "alerts/alert_features.h"

#include "alerts/alert_tray.h"
#include "app/feature_registry.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

namespace {

void addDialog(const QString& id, const QString& label, std::function<void(HomePage*)> open) {
    Feature f{id, QString(), label, Feature::Kind::Dialog};
    f.open = std::move(open);
    FeatureRegistry::add(std::move(f));
}

} // namespace

void registerAlertFeatures() {
    // Reached from the user bar (and the tray menu, which opens them without the main screen).
    addDialog(u"alerts.settings"_s, u"提醒设置"_s, [](HomePage* home) { openAlertSettings(home->context(), home->window()); });
    addDialog(u"alerts.record"_s, u"提醒记录"_s, [](HomePage* home) { openAlertRecord(home->context(), home->window()); });
}
