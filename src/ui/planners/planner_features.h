/*
 * Declares the function that registers the planner pages as home features.
 */
#pragma once

void registerPlannerFeatures();
