#pragma once
#include "lottery/lottery_meta.h"

#include <QHash>
#include <QList>
#include <optional>
#include <utility>

// The in-memory catalogue of lottery kinds, filled once per process by the catalogue call.
class LotteryCatalogue {
public:
    // Replaces the content with `kinds` sorted by sortOrder (stable) and marks it loaded.
    void load(QList<LotteryMeta> kinds);
    bool isLoaded() const { return _loaded; }

    const QList<LotteryMeta>& orderedList() const { return _orderedList; }
    std::optional<LotteryMeta> metaByName(const QString& name) const;
    std::optional<QString> nameToCode(const QString& name) const;
    // Categories in the order of their first kind, kinds in catalogue order.
    QList<std::pair<QString, QList<LotteryMeta>>> byCategory() const;

private:
    QList<LotteryMeta> _orderedList;
    QHash<QString, LotteryMeta> _byName;
    bool _loaded = false;
};
