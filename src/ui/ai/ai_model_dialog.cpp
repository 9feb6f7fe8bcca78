/*
 * Dialog that collects a custom chat model's API URL, key, model id and optional display name,
 * tests the connection, and on save hands back the model to store. The four line edits mirror an
 * AiModelForm. readFields copies their text into the form before each action. The form decides
 * whether a test may start, records its outcome and builds the saved model. showState paints the
 * form's success text, error text and testing flag back onto the two message labels and the test
 * button. The test reply arrives later through AiService and updates the form inside its callback.
 */
#include "ai/ai_model_dialog.h"

#include "ai/ai_service.h"
#include "components/busy_button.h"
#include "components/snackbar.h"
#include "theme/roles.h"
#include "theme/theme.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds one line edit; the label only becomes the accessible name, because the form row supplies
// the visible label, and the hint becomes placeholder text.
QLineEdit* field(QWidget* parent, const QString& name, const QString& label, const QString& hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setAccessibleName(label);
    e->setMinimumWidth(220);
    return e;
}

// Creates a wrapped, selectable notice in the given tone, hidden at first; showState reveals it
// only while the form holds a message for it.
QLabel* messageBox(QWidget* parent, const QString& name, Theme::Tone tone) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setRole(l, Theme::Role::Notice, tone);
    l->hide();
    return l;
}

} // namespace

// Base classes are initialised before members, so the title comes from a temporary form built from
// editing before _form takes it by move; both therefore agree on add versus edit.
AiModelDialog::AiModelDialog(AiService* service, std::optional<AiCustomModel> editing, QWidget* parent)
    : ToolDialog(AiModelForm(editing).title(), QStringLiteral("smart_toy"), parent, QSize(kLargestWidth, 0)),
      _service(service), _form(std::move(editing)) {
    setObjectName(QStringLiteral("aiModelDialog"));
    auto* root = new QVBoxLayout;
    root->setContentsMargins(20, 16, 20, 16);
    root->setSpacing(10);
    content()->addLayout(root);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _url = field(this, QStringLiteral("aiModelUrl"), QStringLiteral("API URL"),
                 QStringLiteral("https://api.openai.com/v1/chat/completions"));
    _key = field(this, QStringLiteral("aiModelKey"), QStringLiteral("API Key"), QStringLiteral("sk-..."));
    // The key is typed once and never shown again, not even here.
    _key->setEchoMode(QLineEdit::Password);
    _modelId = field(this, QStringLiteral("aiModelId"), QStringLiteral("模型名称"), QStringLiteral("gpt-4o-mini"));
    _name = field(this, QStringLiteral("aiModelName"), QStringLiteral("显示名称（可选）"), QStringLiteral("我的 GPT-4o"));
    // The fields start from whatever values the form was built with, so an edited model opens with
    // its stored entries.
    _url->setText(_form.url);
    _key->setText(_form.key);
    _modelId->setText(_form.modelId);
    _name->setText(_form.displayName);
    form->addRow(QStringLiteral("API URL"), _url);
    form->addRow(QStringLiteral("API Key"), _key);
    auto* note = new QLabel(QStringLiteral("您所填写的自定义模型Api Key信息只保存在本地，不会保存在服务器上。敬请放心使用。"), this);
    note->setWordWrap(true);
    Theme::setRole(note, Theme::Role::Caption);
    form->addRow(note);
    form->addRow(QStringLiteral("模型名称"), _modelId);
    form->addRow(QStringLiteral("显示名称（可选）"), _name);
    root->addLayout(form);

    _success = messageBox(this, QStringLiteral("aiModelSuccess"), Theme::Tone::Success);
    _error = messageBox(this, QStringLiteral("aiModelError"), Theme::Tone::Error);
    root->addWidget(_success);
    root->addWidget(_error);
    root->addStretch();

    QPushButton* cancel = addButton(QStringLiteral("取消"), Theme::Role::SecondaryButton, QStringLiteral("aiModelCancel"));
    // The test button is added to the button row directly rather than through addButton; its text
    // is set by showState, not here.
    _test = new BusyButton(Theme::accent, 14, this);
    _test->setObjectName(QStringLiteral("aiModelTest"));
    Theme::setRole(_test, Theme::Role::SecondaryButton);
    buttonRow()->addWidget(_test);
    QPushButton* save = addButton(QStringLiteral("保存"), Theme::Role::PrimaryButton, QStringLiteral("aiModelSave"));
    // As the default button, save is triggered by Enter in any field.
    save->setAutoDefault(true);
    save->setDefault(true);

    // Cancel rejects with _model still empty, so nothing is stored.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_test, &QPushButton::clicked, this, &AiModelDialog::test);
    connect(save, &QPushButton::clicked, this, &AiModelDialog::save);
    // Initial paint: with no messages both labels stay hidden and the test button shows its idle
    // text.
    showState();
}

// Test and save call this first, so the form never acts on values older than the current edits.
void AiModelDialog::readFields() {
    _form.url = _url->text();
    _form.key = _key->text();
    _form.modelId = _modelId->text();
    _form.displayName = _name->text();
}

void AiModelDialog::showState() {
    _success->setText(_form.success);
    _success->setVisible(!_form.success.isEmpty());
    _error->setText(_form.error);
    _error->setVisible(!_form.error.isEmpty());
    // Skipped until the dialog is on screen.
    if (isVisible())
        placeOverWindow(); // a message makes the dialog taller
    _test->setText(_form.testing ? QStringLiteral("测试中...") : QStringLiteral("测试连接"));
    _test->setBusy(_form.testing);
}

void AiModelDialog::test() {
    readFields();
    // beginTest decides whether a request goes out; showState runs either way, so a refusal
    // message or the busy state appears before any reply.
    const bool send = _form.beginTest();
    showState();
    if (!send)
        return;
    // Whitespace is trimmed for the request only; the form keeps the values as typed.
    _service->testCustomModel(_form.key.trimmed(), _form.url.trimmed(), _form.modelId.trimmed(), this,
                              [this](const Result<QJsonObject>& r) {
                                  // A reply with a value goes to testAnswered to judge it, a
                                  // failure's message to testFailed; showState then clears the
                                  // busy look.
                                  if (r)
                                      _form.testAnswered(r.value());
                                  else
                                      _form.testFailed(r.failure().message);
                                  showState();
                              });
}

void AiModelDialog::save() {
    readFields();
    // The form builds the model stamped with the current time in milliseconds since the epoch; an
    // empty result means the fields are not enough, and the dialog stays open with the form's save
    // note in an orange snackbar.
    _model = _form.save(QDateTime::currentMSecsSinceEpoch());
    if (!_model) {
        Snackbar::show(this, AiModelForm::saveNote(), 2000, Theme::orange);
        return;
    }
    // _model stays set after accept, and the caller reads it through model().
    accept();
}
