/*
 * Loads the user's plan templates from the preferences store at construction, keeps a built-in
 * default among them, and writes the whole list plus the selected id back after each change.
 * Reading tries the stored text as a JSON array first and otherwise salvages complete objects with
 * an id from it; either way, entries that fail to read or repeat an id are dropped, and the
 * original text is copied to a side key. Save failures are kept in saveError and reported through
 * saveFailed.
 */
#include "plans/plan_template.h"

#include "platform/preferences.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace {

const QString kTemplatesKey = QStringLiteral("plan_templates");

struct StoredTemplates {
    QList<TemplatePtr> templates;
    // Set false when any entry was skipped, or when the text was not a readable array at all.
    bool whole = true; // every stored template was read
};

std::optional<PlanTemplate> readTemplate(const QJsonObject& o) {
    // An object without an id is not a template (a wrapper, or a part of something else).
    if (!o.value(QLatin1String("id")).isString() || o.value(QLatin1String("id")).toString().isEmpty())
        return std::nullopt;
    return PlanTemplate::fromJson(o);
}

// Every complete object in a text that is not a readable list (cut short, or another shape),
// outer ones before those they hold.
QList<QJsonObject> wholeObjects(const QByteArray& text) {
    // Pairs each parsed object with the offset of its opening brace, so outer objects can be put
    // first later.
    QList<std::pair<qsizetype, QJsonObject>> found;
    QList<qsizetype> open;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string
            // and braces inside strings are never counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            open << i;
        } else if (c == '}' && !open.isEmpty()) {
            // The innermost open brace matches this closing one; an unmatched closing brace is
            // ignored.
            const qsizetype from = open.takeLast();
            const QJsonDocument doc = QJsonDocument::fromJson(text.mid(from, i - from + 1));
            if (doc.isObject())
                found << std::pair{from, doc.object()};
        }
    }
    // Objects are found when they close, inner before outer; sorting by start offset puts each
    // outer object before the ones inside it.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QJsonObject> out;
    for (const auto& [from, o] : found)
        out << o;
    return out;
}

StoredTemplates readStored(const QString& text) {
    StoredTemplates out;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    QSet<QString> ids;
    auto take = [&](const std::optional<PlanTemplate>& t) {
        // A missing template or a repeated id marks the read as partial; the first object with an
        // id wins.
        if (!t || ids.contains(t->id)) {
            out.whole = false;
            return false;
        }
        ids.insert(t->id);
        out.templates << std::make_shared<PlanTemplate>(*t);
        return true;
    };
    if (err.error == QJsonParseError::NoError && doc.isArray()) {
        // One damaged entry costs that entry only, not the player's other templates.
        const QJsonArray entries = doc.array();
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (!take(entries[i].isObject() ? PlanTemplate::fromJson(entries[i].toObject()) : std::nullopt))
                qDebug().noquote() << QStringLiteral("[templates] entry %1 unreadable, skipped").arg(i + 1);
        return out;
    }
    qDebug().noquote() << QStringLiteral("[templates] stored list unreadable (%1); recovering whole templates")
                              .arg(err.error != QJsonParseError::NoError ? err.errorString()
                                                                          : QStringLiteral("not an array"));
    // Salvage always counts as partial, even when every template is recovered.
    out.whole = false;
    const QList<QJsonObject> objects = wholeObjects(text.toUtf8());
    for (const QJsonObject& o : objects)
        if (const auto t = readTemplate(o))
            take(t);
    return out;
}

} // namespace

TemplateProvider::TemplateProvider(Preferences* prefs, QObject* parent) : QObject(parent), _prefs(prefs) {
    initTemplates();
}

void TemplateProvider::initTemplates() {
    if (const auto stored = _prefs->getString(kTemplatesKey)) {
        StoredTemplates got = readStored(*stored);
        _templates = std::move(got.templates);
        if (!got.whole) {
            // The next save writes only what was read: the text as it was is kept aside first.
            qDebug().noquote() << QStringLiteral("[templates] %1 read; stored text kept under %2_unreadable")
                                      .arg(_templates.size())
                                      .arg(kTemplatesKey);
            // Each partial load overwrites the same side key with the text then stored.
            _prefs->setString(kTemplatesKey + QStringLiteral("_unreadable"), *stored);
            _prefs->sync();
        }
    }
    const bool hasDefault = std::any_of(_templates.begin(), _templates.end(),
                                        [](const TemplatePtr& t) { return t->id == QLatin1String("default"); });
    // The default goes first in the list when the stored templates lack it.
    if (!hasDefault)
        _templates.prepend(std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate()));
    _currentTemplateId = _prefs->getString(QStringLiteral("current_template_id")).value_or(QStringLiteral("default"));
    Q_EMIT changed();
}

void TemplateProvider::saveTemplates() {
    QJsonArray arr;
    for (const TemplatePtr& t : std::as_const(_templates))
        arr.append(t->toJson());
    _prefs->setString(kTemplatesKey,
                      QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
    _prefs->setString(QStringLiteral("current_template_id"), _currentTemplateId);
    // Both keys are written before the one sync, whose result decides between clearing the error
    // and reporting it.
    if (_prefs->sync()) {
        _saveError.reset();
        return;
    }
    qDebug().noquote() << QStringLiteral("保存模板失败: preferences store not writable");
    _saveError = QStringLiteral("保存模板失败: 无法写入本地设置");
    Q_EMIT saveFailed(*_saveError);
}

TemplatePtr TemplateProvider::currentTemplate() const {
    for (const TemplatePtr& t : _templates)
        if (t->id == _currentTemplateId)
            return t;
    // An id that matches no template gives a fresh default copy, not shared with the list, so
    // edits to it are not kept.
    return std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate());
}

void TemplateProvider::selectTemplate(const QString& id) {
    _currentTemplateId = id;
    Q_EMIT changed();
    saveTemplates();
}

void TemplateProvider::addTemplate(TemplatePtr t) {
    // Appended without an id check; updateTemplate then replaces only the first template with that
    // id.
    _templates << std::move(t);
    Q_EMIT changed();
    saveTemplates();
}

bool TemplateProvider::updateTemplate(TemplatePtr t) {
    for (TemplatePtr& existing : _templates) {
        if (existing->id == t->id) {
            existing = std::move(t);
            Q_EMIT changed();
            saveTemplates();
            return true;
        }
    }
    return false;
}

void TemplateProvider::deleteTemplate(const QString& id) {
    if (id == QLatin1String("default"))
        return;
    // Removes every template with that id, and still emits and saves when none matched.
    _templates.removeIf([&](const TemplatePtr& t) { return t->id == id; });
    if (_currentTemplateId == id)
        _currentTemplateId = QStringLiteral("default");
    Q_EMIT changed();
    saveTemplates();
}

// Example: 255 ms gives "ff".
QString TemplateProvider::generateId(qint64 nowMs) { return QString::number(nowMs, 16); }
