#include "filters/filter_features.h"

#include "app/app_context.h"
#include "app/feature_registry.h"
#include "filters/filter_dialog.h"
#include "home/home_page.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Dialog> void registerFilter(const QString& id, const QString& label) {
    Feature f{id, u"工具"_s, label, Feature::Kind::Dialog};
    f.open = [](HomePage* home) {
        auto* d = new Dialog(home->context()->preferences(), home->window());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
    };
    FeatureRegistry::add(std::move(f));
}

} // namespace

void registerFilterFeatures() {
    registerFilter<ErxingSuoshuiDialog>(u"filters.two_star"_s, u"时时彩二星缩水"_s);
    registerFilter<SanxingSuoshuiDialog>(u"filters.three_star"_s, u"时时彩三星缩水"_s);
    registerFilter<SixingSuoshuiDialog>(u"filters.four_star"_s, u"时时彩四星缩水"_s);
    registerFilter<WuxingSuoshuiDialog>(u"filters.five_star"_s, u"时时彩五星缩水"_s);
}
