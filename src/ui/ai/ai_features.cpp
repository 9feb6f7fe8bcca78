#include "ai/ai_features.h"

#include "ai/ai_panel.h"
#include "ai/ai_settings_page.h"
#include "app/app_context.h"
#include "app/feature_registry.h"
#include "home/home_page.h"
#include "planners/planner_provider.h"

using namespace Qt::StringLiterals;

void registerAiFeatures() {
    // With AI switched off in the build the menu never offers these items; a stored choice
    // from an earlier build falls back to the planner page.
    Feature numbers{u"ai.numbers"_s, u"人工计划平台"_s, u"AI 智能出号"_s};
    numbers.needsAi = true;
    numbers.activate = [](HomePage* home) { home->context()->planners()->enterAiMode(); };
    numbers.page = [](HomePage* home) -> QWidget* {
        return home->context()->settings().aiEnabled ? new AiPanel(home) : nullptr;
    };
    FeatureRegistry::add(std::move(numbers));
    // Reached from the user bar.
    Feature settings{u"ai.settings"_s, QString(), u"AI 设置"_s};
    settings.needsAi = true;
    settings.page = [](HomePage* home) -> QWidget* {
        return home->context()->settings().aiEnabled ? new AiSettingsPage(home) : nullptr;
    };
    FeatureRegistry::add(std::move(settings));
}
