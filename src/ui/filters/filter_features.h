#pragma once

// The two- to five-star number filter dialogs on their tool menu items.
void registerFilterFeatures();
