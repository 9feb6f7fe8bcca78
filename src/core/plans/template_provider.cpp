#include "plans/plan_template.h"

#include "platform/preferences.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

TemplateProvider::TemplateProvider(Preferences* prefs, QObject* parent) : QObject(parent), _prefs(prefs) {
    _initTemplates();
}

void TemplateProvider::_initTemplates() {
    if (const auto stored = _prefs->getString(QStringLiteral("plan_templates"))) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &err);
        QList<TemplatePtr> loaded;
        QString failure;
        if (err.error != QJsonParseError::NoError || !doc.isArray()) {
            failure = err.error != QJsonParseError::NoError ? err.errorString() : QStringLiteral("not an array");
        } else {
            // One damaged entry costs that entry only, not the player's other templates.
            const QJsonArray entries = doc.array();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QJsonValue v = entries[i];
                const auto t = v.isObject() ? PlanTemplate::fromJson(v.toObject()) : std::nullopt;
                if (!t) {
                    qDebug().noquote() << QStringLiteral("加载模板失败: 跳过第 %1 个无法读取的模板").arg(i + 1);
                    continue;
                }
                loaded << std::make_shared<PlanTemplate>(*t);
            }
        }
        if (failure.isEmpty())
            _templates = loaded;
        else
            qDebug().noquote() << QStringLiteral("加载模板失败: ") + failure;
    }
    const bool hasDefault = std::any_of(_templates.begin(), _templates.end(),
                                        [](const TemplatePtr& t) { return t->id == QLatin1String("default"); });
    if (!hasDefault)
        _templates.prepend(std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate()));
    _currentTemplateId = _prefs->getString(QStringLiteral("current_template_id")).value_or(QStringLiteral("default"));
    Q_EMIT changed();
}

void TemplateProvider::_saveTemplates() {
    QJsonArray arr;
    for (const TemplatePtr& t : std::as_const(_templates))
        arr.append(t->toJson());
    _prefs->setString(QStringLiteral("plan_templates"),
                      QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
    _prefs->setString(QStringLiteral("current_template_id"), _currentTemplateId);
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
    return std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate());
}

void TemplateProvider::selectTemplate(const QString& id) {
    _currentTemplateId = id;
    Q_EMIT changed();
    _saveTemplates();
}

void TemplateProvider::addTemplate(TemplatePtr t) {
    _templates << std::move(t);
    Q_EMIT changed();
    _saveTemplates();
}

bool TemplateProvider::updateTemplate(TemplatePtr t) {
    for (TemplatePtr& existing : _templates) {
        if (existing->id == t->id) {
            existing = std::move(t);
            Q_EMIT changed();
            _saveTemplates();
            return true;
        }
    }
    return false;
}

void TemplateProvider::deleteTemplate(const QString& id) {
    if (id == QLatin1String("default"))
        return;
    _templates.removeIf([&](const TemplatePtr& t) { return t->id == id; });
    if (_currentTemplateId == id)
        _currentTemplateId = QStringLiteral("default");
    Q_EMIT changed();
    _saveTemplates();
}

QString TemplateProvider::generateId(qint64 nowMs) { return QString::number(nowMs, 16); }
