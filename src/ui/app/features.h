#pragma once

// The one production registration site: each feature room registers its screens in the
// feature registry (app/feature_registry.h). main and the ui tests call it, so what a test
// opens is what a player opens. A new room adds its register function and one line here.
void registerFeatures();
