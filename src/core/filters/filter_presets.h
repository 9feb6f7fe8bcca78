#pragma once
#include "filters/filter_criteria.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Preferences;

struct FilterPresetLoad {
    FilterCriteria criteria;
    QStringList dropped; // what the saved criteria held that this version does not offer
};

// Named criteria (方案) of one filter size, kept in the preferences as JSON under
// "filter_presets_<size>". Options are stored by their labels, so a preset survives changes to the
// option order; what a later version no longer offers is dropped on load and reported.
class FilterPresets {
public:
    static constexpr int kMaxNameLength = 20;

    FilterPresets(Preferences& prefs, int size);

    static QString storageKey(int size);
    int size() const { return _size; }
    QStringList names() const; // in the order saved
    bool contains(const QString& name) const;

    // Each returns an empty text on success, else the reason for the player.
    // Saving under an existing name replaces that preset in place.
    QString save(const QString& name, const FilterCriteria& criteria);
    QString rename(const QString& from, const QString& to);
    bool remove(const QString& name);
    std::optional<FilterPresetLoad> load(const QString& name) const;

    static QJsonObject toJson(const FilterCriteria& criteria);
    static FilterPresetLoad fromJson(int size, const QJsonObject& json);
    // "已载入方案「…」" plus what was dropped.
    static QString loadNotice(const QString& name, const QStringList& dropped);

private:
    struct Item {
        QString name;
        QJsonObject criteria;
    };
    static QString checkName(const QString& name);
    int indexOf(const QString& name) const;
    void read();
    void write();

    Preferences& _prefs;
    int _size;
    QList<Item> _items;
};
