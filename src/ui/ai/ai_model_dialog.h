/*
 * Declares the dialog that adds or edits one custom model; after acceptance model() holds what to
 * store and isNew() tells the caller whether it is a new entry.
 */
#pragma once
#include "ai/ai_screens.h"

#include "components/tool_dialog.h"

class AiService;
class BusyButton;
class QLabel;
class QLineEdit;

// Adds a custom model or edits one; accepted with the model to store.
class AiModelDialog : public ToolDialog {
    Q_OBJECT
public:
    // Width passed to ToolDialog for this dialog.
    static constexpr int kLargestWidth = 480;

    AiModelDialog(AiService* service, std::optional<AiCustomModel> editing, QWidget* parent = nullptr);

    bool isNew() const { return _form.isNew(); }
    const std::optional<AiCustomModel>& model() const { return _model; }

private:
    void readFields();
    void showState();
    void test();
    void save();

    AiService* _service;
    AiModelForm _form;
    std::optional<AiCustomModel> _model;
    QLineEdit* _url;
    QLineEdit* _key;
    QLineEdit* _modelId;
    QLineEdit* _name;
    QLabel* _success;
    QLabel* _error;
    BusyButton* _test;
};
