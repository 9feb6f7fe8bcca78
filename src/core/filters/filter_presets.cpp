/*
 * Stores named filter criteria per size in preferences, as one compact JSON document holding a
 * version and a list of name and criteria pairs. Criteria are written as option labels rather than
 * bit indices; on load, labels the size does not offer, misshaped entries and unknown keys are
 * collected into a dropped list that loadNotice turns into a message. The constructor reads the
 * stored list once; save, rename and remove change the in-memory list and write the whole list
 * back at once. Each preset's criteria stay as raw JSON until load decodes them for this object's
 * size.
 */
#include "filters/filter_presets.h"

#include "platform/preferences.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A missing version reads as this one; a higher one is flagged in read, yet its presets are still
// read.
constexpr int kFormatVersion = 1;

// key is the stored JSON key; name labels the set's entries in the dropped list.
struct SetKey {
    FilterOptionSet set;
    QString name; // how a dropped option is named to the player
    QString key() const { return filterOptionSetKey(set); }
};

// The sets stored by key; the position rows are stored as one list, highest position first.
const QList<SetKey>& setKeys() {
    // Position rows are absent here; they go under kPositionsKey as one nested list.
    static const QList<SetKey> keys = {
        {FilterOptionSet::Types, u"类型"_s},     {FilterOptionSet::Danma, u"胆码"_s},
        {FilterOptionSet::KillSums, u"和值"_s},  {FilterOptionSet::KillTails, u"和值尾"_s},
        {FilterOptionSet::KillSpans, u"跨度"_s}, {FilterOptionSet::Kill012, u"012"_s},
        {FilterOptionSet::KillBms, u"大中小"_s}, {FilterOptionSet::KillJo, u"奇偶"_s},
        {FilterOptionSet::KillZh, u"质合"_s},
    };
    return keys;
}

struct CodeKey {
    FilterCodeField field;
    QString key;
};

const QList<CodeKey>& codeKeys() {
    static const QList<CodeKey> keys = {
        {FilterCodeField::KillTwo, u"killTwo"_s},     {FilterCodeField::MustTwo, u"mustTwo"_s},
        {FilterCodeField::KillThree, u"killThree"_s}, {FilterCodeField::MustThree, u"mustThree"_s},
        {FilterCodeField::KillFour, u"killFour"_s},   {FilterCodeField::MustFour, u"mustFour"_s},
    };
    return keys;
}

const QString kPositionsKey = u"killPositions"_s;
const QString kCodesKey = u"codes"_s;

// Empty when this size offers no such field, which fromJson uses to spot fields the size lacks.
QString codeLabel(int size, FilterCodeField field) {
    for (const FilterCodeFieldInfo& info : FilterCatalog::codeFields(size))
        if (info.field == field)
            return info.label.chopped(1); // without the trailing "："
    return {};
}

// A JSON number such as a stored sum 15 becomes "15", so it still matches the option label.
QString valueText(const QJsonValue& v) {
    if (v.isDouble())
        return QString::number(v.toDouble());
    return v.toString();
}

// Ticks the listed labels in a set that starts empty; unknown labels go to `dropped`.
void readSet(FilterCriteria& c, FilterOptionSet set, const QJsonValue& v, const QString& name,
             QStringList& dropped) {
    // A non-array value leaves the set in its initial state rather than clearing it.
    if (!v.isArray()) {
        dropped << name + u"（格式不符）"_s;
        return;
    }
    // Clearing first makes the stored list replace the defaults, so Types and Danma end up with
    // only the listed options instead of all of them.
    c.clearAll(set);
    for (const QJsonValue& item : v.toArray()) {
        const QString label = valueText(item);
        if (!c.setLabelChecked(set, label, true))
            dropped << name + u" "_s + label;
    }
}

} // namespace

FilterPresets::FilterPresets(Preferences& prefs, int size)
    : _prefs(prefs), _size(FilterCatalog::normalizedSize(size)) {
    read();
}

// Sizes clamp first, so an out-of-range size shares the key of its clamped size.
QString FilterPresets::storageKey(int size) {
    return u"filter_presets_"_s + QString::number(FilterCatalog::normalizedSize(size));
}

QStringList FilterPresets::names() const {
    QStringList out;
    for (const Item& i : _items)
        out << i.name;
    return out;
}

int FilterPresets::indexOf(const QString& name) const {
    for (int i = 0; i < _items.size(); ++i)
        if (_items.at(i).name == name)
            return i;
    return -1;
}

bool FilterPresets::contains(const QString& name) const {
    // Only this lookup trims; save and rename store trimmed names, while load, rename's source and
    // remove match names exactly as given.
    return indexOf(name.trimmed()) >= 0;
}

// Expects an already trimmed name.
QString FilterPresets::checkName(const QString& name) {
    if (name.isEmpty())
        return u"请输入方案名称"_s;
    if (name.size() > kMaxNameLength)
        return u"方案名称不能超过 "_s + QString::number(kMaxNameLength) + u" 个字"_s;
    return {};
}

// An existing name is overwritten in place, keeping its position; a new one is appended. Each
// successful save writes the whole list.
QString FilterPresets::save(const QString& name, const FilterCriteria& criteria) {
    const QString n = name.trimmed();
    if (QString error = checkName(n); !error.isEmpty())
        return error;
    Item item{n, toJson(criteria)};
    if (const int i = indexOf(n); i >= 0)
        _items[i] = std::move(item);
    else
        _items << std::move(item);
    write();
    return {};
}

// Checks run in order: source exists, new name valid, unchanged (no write), then clash with
// another preset.
QString FilterPresets::rename(const QString& from, const QString& to) {
    const int i = indexOf(from);
    if (i < 0)
        return u"方案不存在"_s;
    const QString n = to.trimmed();
    if (QString error = checkName(n); !error.isEmpty())
        return error;
    if (n == from)
        return {};
    if (indexOf(n) >= 0)
        return u"已有同名方案"_s;
    _items[i].name = n;
    write();
    return {};
}

bool FilterPresets::remove(const QString& name) {
    const int i = indexOf(name);
    if (i < 0)
        return false;
    _items.removeAt(i);
    write();
    return true;
}

// Decoded for this object's size, not the size the preset was saved with.
std::optional<FilterPresetLoad> FilterPresets::load(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return fromJson(_size, _items.at(i).criteria);
}

// Positions are written for c.size() rows, highest first, and only the code fields codeFields
// lists for that size are written, each under its key.
QJsonObject FilterPresets::toJson(const FilterCriteria& c) {
    QJsonObject o;
    for (const SetKey& k : setKeys())
        o.insert(k.key(), QJsonArray::fromStringList(c.checkedLabels(k.set)));
    QJsonArray positions;
    for (int p = 0; p < c.size(); ++p)
        positions.append(QJsonArray::fromStringList(c.checkedLabels(killPositionSet(p))));
    o.insert(kPositionsKey, positions);
    QJsonObject codes;
    for (const FilterCodeFieldInfo& info : FilterCatalog::codeFields(c.size()))
        for (const CodeKey& k : codeKeys())
            if (k.field == info.field)
                codes.insert(k.key, c.codeText(info.field));
    o.insert(kCodesKey, codes);
    return o;
}

FilterPresetLoad FilterPresets::fromJson(int size, const QJsonObject& json) {
    // Starts from the reset state, so a set the JSON omits keeps all types and 胆码 ticked or stays
    // empty.
    FilterPresetLoad out{FilterCriteria(size), {}};
    FilterCriteria& c = out.criteria;
    // Collects the top-level keys this version reads; any other key is reported at the end.
    QStringList known{kPositionsKey, kCodesKey};
    for (const SetKey& k : setKeys()) {
        known << k.key();
        if (json.contains(k.key())) // a set the preset does not mention keeps its initial state
            readSet(c, k.set, json.value(k.key()), k.name, out.dropped);
    }

    const QStringList positionNames = FilterCatalog::positionNames(c.size());
    if (json.contains(kPositionsKey)) {
        const QJsonValue v = json.value(kPositionsKey);
        // A non-array gives an empty list, so after noting the format problem the loop reads
        // nothing.
        const QJsonArray rows = v.toArray();
        if (!v.isArray())
            out.dropped << u"定位排除（格式不符）"_s;
        // Rows past this size are reported only when non-empty; on size 3 a ticked fourth row is
        // reported as "定位排除第 4 行".
        for (int p = 0; p < rows.size(); ++p) {
            if (p < c.size())
                readSet(c, killPositionSet(p), rows.at(p), positionNames.at(p), out.dropped);
            else if (!rows.at(p).toArray().isEmpty())
                out.dropped << u"定位排除第 "_s + QString::number(p + 1) + u" 行"_s;
        }
    }

    // A codes value that is not an object yields an empty object, so no field is read and none is
    // reported.
    const QJsonObject codes = json.value(kCodesKey).toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        const CodeKey* key = nullptr;
        for (const CodeKey& k : codeKeys())
            if (k.key == it.key())
                key = &k;
        // An unknown key and a field this size lacks both give an empty label.
        const QString label = key ? codeLabel(c.size(), key->field) : QString();
        if (label.isEmpty()) {
            // Blank values go silently; others are reported by their size-5 label when the key is
            // known, else as unknown.
            if (!valueText(it.value()).trimmed().isEmpty())
                out.dropped << (key ? codeLabel(5, key->field) : u"未知选项 "_s + it.key());
        } else if (!it.value().isString()) {
            out.dropped << label + u"（格式不符）"_s;
        } else {
            // key is non-null here, since only a found key can give a non-empty label.
            c.setCodeText(key->field, it.value().toString());
        }
    }

    for (auto it = json.begin(); it != json.end(); ++it)
        if (!known.contains(it.key()))
            out.dropped << u"未知选项 "_s + it.key();
    return out;
}

// With 7 dropped items, five are joined with "、", then " 等 7 项" is added.
QString FilterPresets::loadNotice(const QString& name, const QStringList& dropped) {
    QString notice = u"已载入方案「"_s + name + u"」"_s;
    if (dropped.isEmpty())
        return notice;
    constexpr int kShown = 5;
    notice += u"，已忽略："_s + dropped.mid(0, kShown).join(u"、"_s);
    if (dropped.size() > kShown)
        notice += u" 等 "_s + QString::number(dropped.size()) + u" 项"_s;
    return notice;
}

void FilterPresets::read() {
    _items.clear();
    // A missing preference yields empty text: no presets, nothing set aside.
    const QString text = _prefs.getString(storageKey(_size)).value_or(QString());
    if (text.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // For a non-object document the root is empty, so presets is not an array.
    const QJsonObject root = doc.object();
    const QJsonValue presets = root.value(u"presets"_s);
    QString problem;
    if (!doc.isObject())
        problem = u"unreadable presets: "_s + error.errorString();
    else if (!presets.isArray())
        problem = u"presets of another shape"_s;
    else if (root.value(u"version"_s).toInt(kFormatVersion) > kFormatVersion)
        problem = u"presets from a newer version, reading what is known"_s;
    if (!problem.isEmpty()) {
        // Kept aside so the next save, which writes this version's shape, does not destroy what
        // a player (or a newer version) might still recover.
        qDebug().noquote() << u"[FilterPresets] "_s + problem + u", kept under "_s + storageKey(_size) +
                                  u"_unreadable"_s;
        _prefs.setString(storageKey(_size) + u"_unreadable"_s, text);
    }
    // For unreadable or misshaped text this reads nothing; a newer version's list is read as far
    // as it matches.
    for (const QJsonValue& v : presets.toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(u"name"_s).toString().trimmed();
        // Blank names and later repeats of a name are skipped; the first occurrence wins.
        if (name.isEmpty() || indexOf(name) >= 0)
            continue;
        _items << Item{name, o.value(u"criteria"_s).toObject()};
    }
}

// Replaces the stored document whole, then syncs so the change reaches storage at once; any
// unreadable text was copied aside in read before this overwrite.
void FilterPresets::write() {
    QJsonArray list;
    for (const Item& i : _items)
        list.append(QJsonObject{{u"name"_s, i.name}, {u"criteria"_s, i.criteria}});
    const QJsonObject root{{u"version"_s, kFormatVersion}, {u"presets"_s, list}};
    _prefs.setString(storageKey(_size),
                     QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
    _prefs.sync();
}
