#include "plans/plan_text_features.h"

#include "app/app_context.h"
#include "home/home_page.h"
#include "plans/plan_text_panel.h"
#include "plans/template_settings_page.h"

#include <QPointer>

namespace {
const QString kTemplateItem = QStringLiteral("计划模板设置");
}

void registerPlanTextFeatures() {
    HomePage::registerPlanTextPanel([](HomePage* home) -> QWidget* {
        AppContext* ctx = home->context();
        const QPointer<HomePage> guard(home);
        return new PlanTextPanel(ctx->plans(), ctx->templates(), [guard] {
            if (guard)
                guard->_onMenuSelected(kTemplateItem, kTemplateItem);
        });
    });
    HomePage::registerPage(kTemplateItem,
                           [](HomePage* home) -> QWidget* { return new TemplateSettingsPage(home->context()->templates()); });
}
