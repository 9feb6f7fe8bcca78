#pragma once

// Trend-chart pages for the six chart menu items.
void registerChartFeatures();
