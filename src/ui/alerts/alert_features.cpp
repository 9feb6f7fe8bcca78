#include "alerts/alert_features.h"

#include "alerts/alert_tray.h"
#include "home/home_page.h"

void registerAlertFeatures() {
    HomePage::registerDialog(QStringLiteral("提醒设置"), [](HomePage* home) { openAlertSettings(home->context(), home->window()); });
    HomePage::registerDialog(QStringLiteral("提醒记录"), [](HomePage* home) { openAlertRecord(home->context(), home->window()); });
}
