/*
 * Keeps the settings page's view of one open template: a shared pointer to the store's own object,
 * plus a copy of its six texts that the page edits in place. Typed texts reach the template only
 * through saveTemplate, while display switches are written straight into it. Each store change,
 * selection and switch change ends in the changed signal, so the page rebuilds. The model follows
 * the store through its changed signal and closes the open template once the store no longer holds
 * it. New templates get an id no stored template has, and templates marked default are never
 * deleted.
 */
#include "plans/template_settings_model.h"

#include <QStringList>
#include <algorithm>

// The aggregate initialiser fills the six texts in declaration order, so this list must keep the
// struct's field order.
TemplateFields TemplateFields::of(const PlanTemplate& t) {
    return {t.name, t.signature, t.textInProgress, t.textWin, t.textLose, t.remark};
}

TemplateSettingsModel::TemplateSettingsModel(TemplateProvider* templates, QObject* parent)
    : QObject(parent), _templates(templates) {
    connect(_templates, &TemplateProvider::changed, this, &TemplateSettingsModel::followStore);
}

void TemplateSettingsModel::followStore() {
    // A template removed from the store cannot stay open: saving it would go nowhere.
    if (_editing && !_templates->templates().contains(_editing)) {
        _editing.reset();
        _fields = {};
    }
    // Emitted on every store change, whether or not the open template was dropped.
    Q_EMIT changed();
}

void TemplateSettingsModel::selectForEdit(const TemplatePtr& t) {
    _editing = t;
    // A null pointer closes the edit area and clears the typed texts; unsaved typing for the
    // previously open template is discarded either way.
    _fields = t ? TemplateFields::of(*t) : TemplateFields{};
    Q_EMIT changed();
}

void TemplateSettingsModel::addTemplate(qint64 nowMs) {
    auto t = std::make_shared<PlanTemplate>(PlanTemplate::defaultTemplate());
    // Two adds within one millisecond must not share an id: deleting one would take both.
    auto taken = [this](const QString& id) {
        return std::any_of(_templates->templates().begin(), _templates->templates().end(),
                           [&](const TemplatePtr& other) { return other->id == id; });
    };
    // Each pass tries the next millisecond: if the ids generated for nowMs and nowMs+1 are both
    // taken, the id comes from nowMs+2.
    while (taken(TemplateProvider::generateId(nowMs)))
        ++nowMs;
    // Generated again from the final nowMs, the value the loop last found free.
    t->id = TemplateProvider::generateId(nowMs);
    t->name = QStringLiteral("新模板");
    t->isDefault = false;
    // Added before being opened, so the template put into _editing is one the store already holds.
    _templates->addTemplate(t);
    selectForEdit(t);
}

// The typed texts are copied onto the store's object before the update is asked for, so they stay
// on it even when the update fails. With nothing open the outcome is saved false with an empty
// notice.
TemplateSettingsModel::SaveOutcome TemplateSettingsModel::saveTemplate() {
    if (!_editing)
        return {};
    PlanTemplate& t = *_editing;
    t.name = _fields.name;
    t.signature = _fields.signature;
    t.textInProgress = _fields.textInProgress;
    t.textWin = _fields.textWin;
    t.textLose = _fields.textLose;
    t.remark = _fields.remark;
    // False here means the store no longer has this template.
    if (!_templates->updateTemplate(_editing))
        return {false, QStringLiteral("模板已不存在，未保存")};
    // A write error from the store reaches the page as its own message, with saved false.
    if (const auto& error = _templates->saveError())
        return {false, *error};
    return {true, QStringLiteral("模板已保存")};
}

void TemplateSettingsModel::deleteTemplate() {
    if (!canDelete())
        return;
    // The id is copied before the reset, which may release the last reference to the object it
    // came from.
    const QString id = _editing->id;
    // Closed first, so the store's notification finds nothing open and followStore only emits
    // changed.
    _editing.reset();
    _fields = {};
    _templates->deleteTemplate(id); // notifies: the page rebuilds through followStore
}

// The trailing return covers a value outside the enum.
bool TemplateSettingsModel::switchOf(const PlanTemplate& t, TemplateSwitch which) {
    switch (which) {
    case TemplateSwitch::PlanOnTop: return t.showPlanOnTop;
    case TemplateSwitch::Profit: return t.showProfit;
    case TemplateSwitch::SuccessRate: return t.showSuccessRate;
    case TemplateSwitch::Multiplier: return t.showMultiplier;
    case TemplateSwitch::WinPeriod: return t.showWinPeriod;
    case TemplateSwitch::WinPosition: return t.showWinPosition;
    }
    return false;
}

QString TemplateSettingsModel::switchLabel(TemplateSwitch which) {
    switch (which) {
    case TemplateSwitch::PlanOnTop: return QStringLiteral("计划在上");
    case TemplateSwitch::Profit: return QStringLiteral("盈亏");
    case TemplateSwitch::SuccessRate: return QStringLiteral("成功率");
    case TemplateSwitch::Multiplier: return QStringLiteral("倍数");
    case TemplateSwitch::WinPeriod: return QStringLiteral("中奖期数");
    case TemplateSwitch::WinPosition: return QStringLiteral("中奖位置");
    }
    return {};
}

// Switches bypass _fields and saveTemplate: they change the store's object at once.
void TemplateSettingsModel::setSwitch(TemplateSwitch which, bool on) {
    if (!_editing)
        return;
    PlanTemplate& t = *_editing;
    bool* field = nullptr;
    switch (which) {
    case TemplateSwitch::PlanOnTop: field = &t.showPlanOnTop; break;
    case TemplateSwitch::Profit: field = &t.showProfit; break;
    case TemplateSwitch::SuccessRate: field = &t.showSuccessRate; break;
    case TemplateSwitch::Multiplier: field = &t.showMultiplier; break;
    case TemplateSwitch::WinPeriod: field = &t.showWinPeriod; break;
    case TemplateSwitch::WinPosition: field = &t.showWinPosition; break;
    }
    // No signal when the value is unchanged or no field matched.
    if (!field || *field == on)
        return;
    *field = on;
    Q_EMIT changed();
}

QString TemplateSettingsModel::preview() const { return _editing ? buildPreview(*_editing, _fields) : QString(); }

// Each text falls back to the template's stored text when its typed copy is empty, so clearing a
// field previews the saved text. Only the multiplier, success-rate and profit switches add lines,
// in that order; the other three switches leave the preview as it is.
QString TemplateSettingsModel::buildPreview(const PlanTemplate& t, const TemplateFields& f) {
    const QString s = f.signature.isEmpty() ? t.signature : f.signature;
    const QString w = f.textInProgress.isEmpty() ? t.textInProgress : f.textInProgress;
    QStringList lines{s + QStringLiteral(" 20260521-0957~20260521-0958 [直选] 定位胆 2期 7注 ") + w, QString(),
                      QStringLiteral("【个位】3,4,5,6,7,8,9"), QString()};
    if (t.showMultiplier)
        lines << QStringLiteral("(共2期/第1期)  倍投方案: 1,5  当前倍数: 1 倍");
    if (t.showSuccessRate)
        lines << QStringLiteral("共 2 个计划  中 1 个  成功率 50%");
    if (t.showProfit)
        lines << QStringLiteral("盈亏: +5.00 元");
    lines << QString();
    const QString remark = f.remark.isEmpty() ? t.remark : f.remark;
    if (!remark.isEmpty())
        lines << remark;
    // Empty entries become blank lines in the joined text.
    return lines.join(QLatin1Char('\n'));
}
