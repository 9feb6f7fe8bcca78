/*
 * Fills the settings from values fixed when the program is built, so every call returns the same
 * settings; AI is enabled for any non-zero flag.
 */
#include "app/app_settings.h"

#include "build_config.h"

AppSettings AppSettings::fromBuild() {
    AppSettings s;
    s.apiBaseUrl = QUrl(QStringLiteral(ORVANE_API_BASE_URL));
    s.siteUrl = QUrl(QStringLiteral(ORVANE_SITE_URL));
    s.supportMail = QStringLiteral(ORVANE_SUPPORT_MAIL);
    s.chatHandle = QStringLiteral(ORVANE_CHAT_HANDLE);
    s.chatUrl = QUrl(QStringLiteral(ORVANE_CHAT_URL));
    s.version = QStringLiteral(ORVANE_VERSION);
    s.aiEnabled = ORVANE_AI_ENABLED != 0;
    return s;
}
