#pragma once

// The one production registration site: every feature page, dialog and panel is attached to
// its menu item or button here. main and the ui tests call it, so what a test opens is what a
// player opens. Each feature room adds its own register function and one line below.
void registerFeatures();
