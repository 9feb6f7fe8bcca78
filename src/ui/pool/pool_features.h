#pragma once

// The number-pool tools of the tool menu: 大底黄金分割 and 出号验证.
void registerPoolFeatures();
