#pragma once

// The plan text panel beside the plan entry pages and the template settings page.
void registerPlanTextFeatures();
