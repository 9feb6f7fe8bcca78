#pragma once

// 我的战绩: the player's record page.
void registerRecordFeatures();
