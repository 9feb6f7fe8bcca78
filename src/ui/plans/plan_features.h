#pragma once

// Plan entry pages for the seven play-type menu items.
void registerPlanFeatures();
