#pragma once
#include "app/app_context.h"
#include "home/home_page.h"

#include <QVBoxLayout>

// `ctx`'s main screen filling `window`, shown at the given size; for the tests that link the widgets.
inline HomePage* showMainScreen(AppContext* ctx, QWidget& window, int width, int height) {
    auto* home = new HomePage(ctx, &window);
    auto* lay = new QVBoxLayout(&window);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(home);
    window.resize(width, height);
    window.show();
    return home;
}
