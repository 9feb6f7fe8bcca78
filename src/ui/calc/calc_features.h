#pragma once

// The 追号, 倍投 and 推波 calculator dialogs for their tool menu items.
void registerCalcFeatures();
