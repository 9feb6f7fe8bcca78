#include "filters/filter_features.h"

#include "app/app_context.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"

namespace {

template <typename Dialog> HomePage::DialogOpener opener() {
    return [](HomePage* home) {
        auto* d = new Dialog(home->context()->preferences(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    };
}

} // namespace

void registerFilterFeatures() {
    HomePage::registerDialog(QStringLiteral("时时彩二星缩水"), opener<ErxingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩三星缩水"), opener<SanxingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩四星缩水"), opener<SixingSuoshuiDialog>());
    HomePage::registerDialog(QStringLiteral("时时彩五星缩水"), opener<WuxingSuoshuiDialog>());
}
