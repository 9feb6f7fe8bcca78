#pragma once
#include "plans/plan_template.h"

#include <QObject>
#include <QString>

// The six texts of the template being edited, as typed.
struct TemplateFields {
    QString name;
    QString signature;
    QString textInProgress;
    QString textWin;
    QString textLose;
    QString remark;

    static TemplateFields of(const PlanTemplate& t);
};

// The display switches of a template, in the order the settings page lists them.
enum class TemplateSwitch { PlanOnTop, Profit, SuccessRate, Multiplier, WinPeriod, WinPosition };

// State of the template settings page: which template is open, its texts as typed, and what
// the page shows. Edits go straight to the store's own template object.
class TemplateSettingsModel : public QObject {
    Q_OBJECT
public:
    explicit TemplateSettingsModel(TemplateProvider* templates, QObject* parent = nullptr);

    TemplateProvider* templates() const { return _templates; }
    TemplatePtr editingTemplate() const { return _editing; }
    TemplateFields& fields() { return _fields; }
    const TemplateFields& fields() const { return _fields; }
    bool canDelete() const { return _editing && !_editing->isDefault; }

    void selectForEdit(const TemplatePtr& t);
    void addTemplate(qint64 nowMs);
    struct SaveOutcome {
        bool saved = false;
        QString notice; // "模板已保存", or why it was not; empty with nothing open
    };
    SaveOutcome saveTemplate();
    void deleteTemplate();
    void setSwitch(TemplateSwitch which, bool on);
    static bool switchOf(const PlanTemplate& t, TemplateSwitch which);
    static QString switchLabel(TemplateSwitch which);

    QString preview() const;
    // The fixed sample text shaped by the template and the texts as typed.
    static QString buildPreview(const PlanTemplate& t, const TemplateFields& f);

Q_SIGNALS:
    // The page rebuilds: list, edit area and preview.
    void changed();

private:
    void followStore();

    TemplateProvider* _templates;
    TemplatePtr _editing;
    TemplateFields _fields;
};
