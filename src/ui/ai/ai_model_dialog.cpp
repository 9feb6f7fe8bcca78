#include "ai/ai_model_dialog.h"

#include "ai/ai_service.h"
#include "components/busy_button.h"
#include "components/snackbar.h"
#include "theme/theme.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* field(QWidget* parent, const QString& name, const QString& label, const QString& hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setAccessibleName(label);
    e->setMinimumWidth(220);
    return e;
}

QLabel* messageBox(QWidget* parent, const QString& name, const QColor& fg, const QString& bg) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 8px;").arg(bg, fg.name()));
    l->hide();
    return l;
}

} // namespace

AiModelDialog::AiModelDialog(AiService* service, std::optional<AiCustomModel> editing, QWidget* parent)
    : QDialog(parent), _service(service), _form(std::move(editing)) {
    setObjectName(QStringLiteral("aiModelDialog"));
    setWindowTitle(_form.title());
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->setSpacing(10);
    auto* title = new QLabel(_form.title(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    root->addWidget(title);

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
    _url->setText(_form.url);
    _key->setText(_form.key);
    _modelId->setText(_form.modelId);
    _name->setText(_form.displayName);
    form->addRow(QStringLiteral("API URL"), _url);
    form->addRow(QStringLiteral("API Key"), _key);
    auto* note = new QLabel(QStringLiteral("您所填写的自定义模型Api Key信息只保存在本地，不会保存在服务器上。敬请放心使用。"), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::textSecondary.name()));
    form->addRow(note);
    form->addRow(QStringLiteral("模型名称"), _modelId);
    form->addRow(QStringLiteral("显示名称（可选）"), _name);
    root->addLayout(form);

    _success = messageBox(this, QStringLiteral("aiModelSuccess"), Theme::successDark, QStringLiteral("#E8F5E9"));
    _error = messageBox(this, QStringLiteral("aiModelError"), Theme::error, QStringLiteral("#FFEBEE"));
    root->addWidget(_success);
    root->addWidget(_error);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("aiModelCancel"));
    cancel->setProperty("role", QStringLiteral("secondary"));
    _test = new BusyButton(Theme::accent, 14, this);
    _test->setObjectName(QStringLiteral("aiModelTest"));
    _test->setProperty("role", QStringLiteral("secondary"));
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("aiModelSave"));
    save->setProperty("role", QStringLiteral("primary"));
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(_test);
    buttons->addWidget(save);
    root->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_test, &QPushButton::clicked, this, &AiModelDialog::test);
    connect(save, &QPushButton::clicked, this, &AiModelDialog::save);
    showState();
    const int avail = parent ? parent->window()->width() - 32 : 480;
    resize(qBound(320, avail, 480), sizeHint().height());
}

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
    _test->setText(_form.testing ? QStringLiteral("测试中...") : QStringLiteral("测试连接"));
    _test->setBusy(_form.testing);
}

void AiModelDialog::test() {
    readFields();
    const bool send = _form.beginTest();
    showState();
    if (!send)
        return;
    _service->testCustomModel(_form.key.trimmed(), _form.url.trimmed(), _form.modelId.trimmed(), this,
                              [this](const Result<QJsonObject>& r) {
                                  if (r)
                                      _form.testAnswered(r.value());
                                  else
                                      _form.testFailed(r.failure().message);
                                  showState();
                              });
}

void AiModelDialog::save() {
    readFields();
    _model = _form.save(QDateTime::currentMSecsSinceEpoch());
    if (!_model) {
        Snackbar::show(this, AiModelForm::saveNote(), 2000, Theme::orange);
        return;
    }
    accept();
}
