/*
 * Keeps the features registered during the process in one static registry. The registry owns each
 * feature, lists them in registration order and indexes them by id and by label. menu() groups
 * them into the fixed sections by matching each feature's category against a section title.
 */
#include "app/feature_registry.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

struct SectionDef {
    const char16_t* title;
    const char16_t* icon;
};

// The menu's skeleton: features register into these sections, in registration order.
constexpr SectionDef kSections[] = {
    {u"直选号码验证", u"check_circle"}, {u"混选号码验证", u"shuffle"}, {u"计划模板设置", u"settings"},
    {u"人工计划平台", u"people"},       {u"走势图分析", u"show_chart"}, {u"工具", u"build"},
};

struct Registry {
    std::vector<std::unique_ptr<Feature>> owned;
    QList<const Feature*> list;
    QHash<QString, const Feature*> ids;
    QHash<QString, const Feature*> labels;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

namespace FeatureRegistry {

void add(Feature f) {
    Registry& r = registry();
    // Uniqueness is checked only by Q_ASSERT_X, which is active in debug builds.
    Q_ASSERT_X(!r.ids.contains(f.id) && !r.labels.contains(f.label), "FeatureRegistry::add", "id and label are unique");
    r.owned.push_back(std::make_unique<Feature>(std::move(f)));
    // The pointer stays valid as the vector grows, because the Feature lives on the heap behind
    // its unique_ptr.
    const Feature* p = r.owned.back().get();
    r.list << p;
    r.ids.insert(p->id, p);
    r.labels.insert(p->label, p);
}

const QList<const Feature*>& all() { return registry().list; }

const Feature* byId(const QString& id) { return registry().ids.value(id); }

const Feature* byLabel(const QString& label) { return registry().labels.value(label); }

QList<MenuSection> menu(bool aiEnabled) {
    QList<MenuSection> sections;
    for (const SectionDef& s : kSections) {
        MenuSection section{QString::fromUtf16(s.title), QString::fromUtf16(s.icon), {}};
        for (const Feature* f : all()) {
            // A feature whose category matches no section title never shows in the menu. Sections
            // with no items are still returned.
            if (f->category == section.title && (aiEnabled || !f->needsAi))
                section.items << f;
        }
        sections << section;
    }
    return sections;
}

bool isTool(const QString& label) {
    const Feature* f = byLabel(label);
    // A tool is a registered feature of the Dialog kind; unknown labels give false.
    return f && f->kind == Feature::Kind::Dialog;
}

bool isPlayType(const QString& label) {
    const Feature* f = byLabel(label);
    return f && f->playType;
}

} // namespace FeatureRegistry
