/*
 * Converts a plan template to and from a JSON object under fixed keys, and builds the built-in
 * default template; reading keeps the struct's defaults for any key that is missing or null.
 */
#include "plans/plan_template.h"

namespace {

// Text and switch readers that refuse a value of the wrong type.
bool readText(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing or null key succeeds and leaves out unchanged, so the field keeps its default.
    if (v.isUndefined() || v.isNull())
        return true;
    // A present value of another type, such as a number, fails the whole read.
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool readBool(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isBool())
        return false;
    out = v.toBool();
    return true;
}

} // namespace

// Writes every field, defaults included, under the same keys fromJson reads.
QJsonObject PlanTemplate::toJson() const {
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("signature"), signature);
    o.insert(QStringLiteral("textInProgress"), textInProgress);
    o.insert(QStringLiteral("textWin"), textWin);
    o.insert(QStringLiteral("textLose"), textLose);
    o.insert(QStringLiteral("remark"), remark);
    o.insert(QStringLiteral("showPlanOnTop"), showPlanOnTop);
    o.insert(QStringLiteral("showProfit"), showProfit);
    o.insert(QStringLiteral("showSuccessRate"), showSuccessRate);
    o.insert(QStringLiteral("showMultiplier"), showMultiplier);
    o.insert(QStringLiteral("showWinPeriod"), showWinPeriod);
    o.insert(QStringLiteral("showWinPosition"), showWinPosition);
    o.insert(QStringLiteral("isDefault"), isDefault);
    return o;
}

std::optional<PlanTemplate> PlanTemplate::fromJson(const QJsonObject& o) {
    PlanTemplate t;
    // The && chain stops at the first field of the wrong type; the partly filled t is then
    // dropped.
    const bool ok = readText(o, "id", t.id) && readText(o, "name", t.name) && readText(o, "signature", t.signature) &&
                    readText(o, "textInProgress", t.textInProgress) && readText(o, "textWin", t.textWin) &&
                    readText(o, "textLose", t.textLose) && readText(o, "remark", t.remark) &&
                    readBool(o, "showPlanOnTop", t.showPlanOnTop) && readBool(o, "showProfit", t.showProfit) &&
                    readBool(o, "showSuccessRate", t.showSuccessRate) &&
                    readBool(o, "showMultiplier", t.showMultiplier) && readBool(o, "showWinPeriod", t.showWinPeriod) &&
                    readBool(o, "showWinPosition", t.showWinPosition) && readBool(o, "isDefault", t.isDefault);
    if (!ok)
        return std::nullopt;
    return t;
}

PlanTemplate PlanTemplate::defaultTemplate() {
    PlanTemplate t;
    // The id "default" is the one TemplateProvider refuses to delete and falls back to.
    t.id = QStringLiteral("default");
    t.name = QStringLiteral("系统默认");
    const QString rule(30, QLatin1Char('='));
    // The remark is one line of text between two rules of 30 '=' characters.
    t.remark = rule + QStringLiteral("\nOrvane人工计划验证软件!\n") + rule;
    t.isDefault = true;
    return t;
}
