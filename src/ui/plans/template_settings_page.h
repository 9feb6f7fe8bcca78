/*
 * Declares the page widget: a list pane and an editor pane with name, signature, running, won,
 * lost and remark fields, a check box per TemplateSwitch, a delete button, a default note and a
 * preview label, with state held in the TemplateSettingsModel that model() exposes.
 */
#pragma once
#include "plans/template_settings_model.h"

#include <QMap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// Create, edit, choose and delete the plan text templates, with a live preview.
class TemplateSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TemplateSettingsPage(TemplateProvider* templates, QWidget* parent = nullptr);

    TemplateSettingsModel* model() const { return _model; }

private:
    QWidget* buildList();
    QWidget* buildEditor();
    void rebuild();
    void rebuildList();
    void syncEditor();
    void save();

    TemplateSettingsModel* _model;
    QVBoxLayout* _rows;
    QWidget* _editArea;
    QLabel* _empty;
    QWidget* _form;
    QLabel* _idLabel;
    QLineEdit* _name;
    QLineEdit* _signature;
    QLineEdit* _running;
    QLineEdit* _won;
    QLineEdit* _lost;
    QPlainTextEdit* _remark;
    // One check box per template switch, keyed by the switch it edits.
    QMap<TemplateSwitch, QCheckBox*> _switches;
    QPushButton* _delete;
    QLabel* _defaultNote;
    QLabel* _preview;
};
