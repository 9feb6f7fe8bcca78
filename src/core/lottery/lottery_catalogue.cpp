/*
 * Holds the catalogue of lottery kinds in two forms that load replaces together: a list sorted by
 * sortOrder and a hash keyed by name built from that list. Name lookups go through the hash, while
 * byCategory walks the list so that order is kept.
 */
#include "lottery/lottery_catalogue.h"

#include <algorithm>

void LotteryCatalogue::load(QList<LotteryMeta> kinds) {
    // The sort is stable, so kinds that share a sortOrder keep the order in which they arrived.
    // For example, two kinds that both have the default 999 stay in server order.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const LotteryMeta& a, const LotteryMeta& b) { return a.sortOrder < b.sortOrder; });
    _orderedList = std::move(kinds);
    _byName.clear();
    for (const LotteryMeta& m : std::as_const(_orderedList))
        _byName.insert(m.name, m); // a later kind with the same name wins
    _loaded = true;
}

std::optional<LotteryMeta> LotteryCatalogue::metaByName(const QString& name) const {
    auto it = _byName.constFind(name);
    if (it == _byName.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> LotteryCatalogue::nameToCode(const QString& name) const {
    if (auto m = metaByName(name))
        return m->lotteryCode;
    return std::nullopt;
}

QList<std::pair<QString, QList<LotteryMeta>>> LotteryCatalogue::byCategory() const {
    QList<std::pair<QString, QList<LotteryMeta>>> out;
    for (const LotteryMeta& m : _orderedList) {
        // This is a linear search over the categories found so far, so the first kind of each
        // category fixes where that category appears.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == m.category; });
        if (it == out.end())
            out.append({m.category, {m}});
        else
            it->second.append(m);
    }
    return out;
}
