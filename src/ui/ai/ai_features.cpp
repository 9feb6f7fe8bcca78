#include "ai/ai_features.h"

#include "ai/ai_panel.h"
#include "ai/ai_settings_page.h"
#include "app/app_context.h"
#include "home/home_page.h"

void registerAiFeatures() {
    // With AI switched off in the build the menu never offers these items; a stored choice
    // from an earlier build falls back to the planner page.
    HomePage::registerPage(QStringLiteral("AI 智能出号"), [](HomePage* home) -> QWidget* {
        return home->context()->settings().aiEnabled ? new AiPanel(home) : nullptr;
    });
    HomePage::registerPage(QStringLiteral("AI 设置"), [](HomePage* home) -> QWidget* {
        return home->context()->settings().aiEnabled ? new AiSettingsPage(home) : nullptr;
    });
}
