/*
 * Installs the plan text panel factory on the home page and registers the template settings page
 * as a menu entry of its own. The panel's edit-template action opens that entry through the home
 * page's menu handler, passing the same text as section and item.
 */
#include "plans/plan_text_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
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
        // Guarded, so the edit action does nothing once the home page is gone.
        const QPointer<HomePage> guard(home);
        return new PlanTextPanel(ctx->plans(), ctx->templates(), [guard] {
            if (guard)
                guard->onMenuSelected(kTemplateItem, kTemplateItem);
        });
    });
    // A section of its own: one row in the menu.
    Feature templates{QStringLiteral("plans.templates"), kTemplateItem, kTemplateItem};
    templates.page = [](HomePage* home) -> QWidget* { return new TemplateSettingsPage(home->context()->templates()); };
    FeatureRegistry::add(std::move(templates));
}
