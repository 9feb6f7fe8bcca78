/*
 * Builds the form for creating or editing one ad and carries out its save. Initial values come
 * from AdEditorForm::from when an ad is given, or from a default form. form() reads the widgets
 * back into an AdEditorForm; its validate() marks the title, image and link fields, and its body()
 * goes to AdminAdService create or update. The image URL field drives a preview that waits 400 ms
 * after typing, and AdImageUpload writes the uploaded address into that field. save ignores calls
 * while saving or uploading, reject is refused while saving, and the dialog accepts only after a
 * successful server answer.
 */
#include "ads/ad_editor_dialog.h"

#include "ads/ad_image_upload.h"
#include "ads/admin_ad_service.h"
#include "components/chip.h"
#include "components/tool_dialog.h"
#include "components/toggle_switch.h"
#include "platform/image_loader.h"
#include "theme/icon.h"
#include "theme/theme.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A position's index here is its chip id. The constructor and form() map between position strings
// and chip ids through this list.
const QStringList kPositions{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("full")};

// Starts hidden; showError reveals it only for non-empty text.
QLabel* errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    Theme::setRole(l, Theme::Role::Caption, Theme::Tone::Error);
    l->hide();
    return l;
}

// No ad means a new one with the form's defaults.
AdEditorForm formFor(const std::optional<AdminAd>& ad) {
    return ad ? AdEditorForm::from(*ad) : AdEditorForm{};
}

// Empty text hides the label. A null label is ignored, for fields built without an error label.
void showError(QLabel* l, const QString& text) {
    if (!l)
        return;
    l->setText(text);
    l->setVisible(!text.isEmpty());
}

} // namespace

// formFor runs once for the title, before any member exists, and again below for the field values.
AdEditorDialog::AdEditorDialog(AdminAdService* service, ImageLoader* images, std::optional<AdminAd> ad, QWidget* parent)
    : ToolDialog(formFor(ad).dialogTitle(), QStringLiteral("edit"), parent, QSize(kLargestWidth, kLargestHeight)),
      _service(service), _images(images), _imageUpload(new AdImageUpload(service, this)),
      _previewDelay(new QTimer(this)) {
    const AdEditorForm initial = formFor(ad);
    // Stays empty for a new ad; form() copies it, and save uses it to choose between create and
    // update.
    _id = initial.id;
    setObjectName(QStringLiteral("adEditorDialog"));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("adEditorForm"));
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(20, 14, 20, 14);
    form->setSpacing(6);

    // Image: the preview follows the URL field.
    form->addWidget(new QLabel(QStringLiteral("图片预览"), body));
    // Fixed at 100 px high; refreshPreview scales images to 92 px, leaving a margin.
    _preview = new QLabel(body);
    _preview->setObjectName(QStringLiteral("adPreview"));
    _preview->setFixedHeight(100);
    _preview->setAlignment(Qt::AlignCenter);
    form->addWidget(_preview);
    auto* uploadRow = new QHBoxLayout;
    _upload = new QPushButton(Icon::make(QStringLiteral("upload"), Theme::accent, 18), QStringLiteral("选择并上传图片"), body);
    _upload->setObjectName(QStringLiteral("adUpload"));
    connect(_upload, &QPushButton::clicked, this, &AdEditorDialog::pickImage);
    auto* uploadHint = new QLabel(QStringLiteral("支持 jpg/png/gif/webp，最大 5MB"), body);
    Theme::setRole(uploadHint, Theme::Role::Hint);
    uploadRow->addWidget(_upload);
    uploadRow->addWidget(uploadHint, 1);
    form->addLayout(uploadRow);
    _uploadNote = new QLabel(body);
    _uploadNote->setObjectName(QStringLiteral("adUploadNote"));
    _uploadNote->setWordWrap(true);
    Theme::setRole(_uploadNote, Theme::Role::Caption);
    _uploadNote->hide();
    form->addWidget(_uploadNote);
    form->addSpacing(6);

    _title = addField(form, "adTitle", QStringLiteral("标题 *"), QString(), &_titleError);
    _imageUrl = addField(form, "adImageUrl", QStringLiteral("图片 URL *"), QStringLiteral("上传后自动填，或手动填外链"),
                         &_imageError);
    _linkUrl = addField(form, "adLinkUrl", QStringLiteral("跳转链接"), QStringLiteral("https://... （留空则点击不跳转）"),
                        &_linkError);

    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(8);
    positionRow->addWidget(new QLabel(QStringLiteral("展示位置:"), body));
    _position = new ChipGroup(this);
    const QString positionNames[3] = {QStringLiteral("左侧"), QStringLiteral("右侧"), QStringLiteral("通栏")};
    for (int i = 0; i < 3; ++i) {
        auto* chip = new Chip(positionNames[i], body);
        chip->setObjectName(QStringLiteral("adPosition:") + kPositions[i]);
        _position->addChip(chip, i);
        positionRow->addWidget(chip);
    }
    positionRow->addStretch(1);
    // indexOf gives -1 for a position that is not listed, and qMax turns that into 0, the left
    // chip.
    _position->setCheckedId(int(qMax<qsizetype>(0, kPositions.indexOf(initial.position))));
    form->addSpacing(4);
    form->addLayout(positionRow);
    form->addSpacing(4);

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    auto* sortCol = new QVBoxLayout;
    auto* weightCol = new QVBoxLayout;
    // These column layouts have no parent widget yet, so addField falls back to _preview's parent.
    // _preview must therefore be created first.
    _sortOrder = addField(sortCol, "adSortOrder", QStringLiteral("排序"), QStringLiteral("小的在前"));
    _weight = addField(weightCol, "adWeight", QStringLiteral("权重"), QStringLiteral("轮播抽中概率"));
    numbers->addLayout(sortCol, 1);
    numbers->addLayout(weightCol, 1);
    form->addLayout(numbers);
    _startAt = addField(form, "adStartAt", QStringLiteral("生效开始"), QStringLiteral("YYYY-MM-DD HH:MM:SS（留空=立即）"));
    _endAt = addField(form, "adEndAt", QStringLiteral("生效结束"), QStringLiteral("YYYY-MM-DD HH:MM:SS（留空=永久）"));
    _remark = addField(form, "adRemark", QStringLiteral("备注"), QStringLiteral("内部记录（金主名称/合同号等）"));

    auto* enabledRow = new QHBoxLayout;
    auto* enabledTexts = new QVBoxLayout;
    enabledTexts->setSpacing(0);
    auto* enabledLabel = new QLabel(QStringLiteral("启用"), body);
    auto* enabledSub = new QLabel(QStringLiteral("禁用后用户不再看到这条广告"), body);
    Theme::setRole(enabledSub, Theme::Role::Hint);
    enabledTexts->addWidget(enabledLabel);
    enabledTexts->addWidget(enabledSub);
    _enabled = new ToggleSwitch(body);
    _enabled->setObjectName(QStringLiteral("adEnabled"));
    _enabled->setAccessibleName(QStringLiteral("启用"));
    _enabled->setChecked(initial.enabled);
    enabledRow->addLayout(enabledTexts, 1);
    enabledRow->addWidget(_enabled);
    form->addSpacing(6);
    form->addLayout(enabledRow);

    _error = errorLabel(body);
    _error->setObjectName(QStringLiteral("adEditorError"));
    _error->setWordWrap(true);
    form->addWidget(_error);
    form->addStretch(1);
    scroll->setWidget(body);
    content()->addWidget(scroll, 1);

    _cancel = addButton(QStringLiteral("取消"), Theme::Role::SecondaryButton, QStringLiteral("adEditorCancel"));
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _save = addButton(QStringLiteral("保存"), Theme::Role::PrimaryButton, QStringLiteral("adEditorSave"));
    // Makes Enter trigger save.
    _save->setAutoDefault(true);
    _save->setDefault(true);
    _save->setMinimumWidth(96);
    connect(_save, &QPushButton::clicked, this, &AdEditorDialog::save);

    // setText does not emit textEdited. Filling the fields therefore neither clears error marks
    // nor starts the preview timer, so the preview is loaded explicitly at the end.
    _title->setText(initial.title);
    _imageUrl->setText(initial.imageUrl);
    _linkUrl->setText(initial.linkUrl);
    _sortOrder->setText(initial.sortOrder);
    _weight->setText(initial.weight);
    _startAt->setText(initial.startAt);
    _endAt->setText(initial.endAt);
    _remark->setText(initial.remark);

    // Typing an address should not fetch every prefix of it.
    _previewDelay->setSingleShot(true);
    _previewDelay->setInterval(400);
    connect(_previewDelay, &QTimer::timeout, this, &AdEditorDialog::refreshPreview);
    // textEdited comes only from typing, and every keystroke restarts the single-shot timer. The
    // preview loads 400 ms after the last key.
    connect(_imageUrl, &QLineEdit::textEdited, _previewDelay, qOverload<>(&QTimer::start));
    connect(_imageUpload, &AdImageUpload::changed, this, &AdEditorDialog::syncUpload);
    connect(_imageUpload, &AdImageUpload::uploaded, this, [this](const QString& url) {
        // Programmatic setText bypasses the textEdited hooks, so the image error and the preview
        // are updated here by hand.
        _imageUrl->setText(url);
        showError(_imageError, QString());
        refreshPreview();
    });
    refreshPreview();
}

// Adds a label, a line edit and an optional error label to into. The label is the edit's buddy and
// its accessible name.
QLineEdit* AdEditorDialog::addField(QVBoxLayout* into, const char* name, const QString& label, const QString& hint,
                                    QLabel** error) {
    // Layouts not yet installed on a widget have no parent widget; their fields are parented to
    // the form body through _preview.
    QWidget* parent = into->parentWidget() ? into->parentWidget() : _preview->parentWidget();
    auto* l = new QLabel(label, parent);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    edit->setClearButtonEnabled(true);
    l->setBuddy(edit);
    into->addWidget(l);
    into->addWidget(edit);
    if (error) {
        *error = errorLabel(parent);
        (*error)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Error"));
        into->addWidget(*error);
        // A corrected field drops its mark at once.
        connect(edit, &QLineEdit::textEdited, *error, [e = *error] { showError(e, QString()); });
    }
    into->addSpacing(4);
    return edit;
}

AdEditorForm AdEditorDialog::form() const {
    AdEditorForm f;
    f.id = _id;
    f.title = _title->text();
    f.imageUrl = _imageUrl->text();
    f.linkUrl = _linkUrl->text();
    // An id outside 0..2 (no chip checked) falls back to left.
    f.position = kPositions.value(_position->checkedId(), QStringLiteral("left"));
    f.sortOrder = _sortOrder->text();
    f.weight = _weight->text();
    f.startAt = _startAt->text();
    f.endAt = _endAt->text();
    f.remark = _remark->text();
    f.enabled = _enabled->isChecked();
    return f;
}

// Stops any pending delayed refresh so a manual call does not load twice. The serial makes only
// the newest load able to touch the preview.
void AdEditorDialog::refreshPreview() {
    _previewDelay->stop();
    const quint64 serial = ++_previewSerial;
    // The field text is resolved against the service's base URL; an empty result means no image to
    // load.
    const QString url = AdminAd::resolveImageUrl(_imageUrl->text(), _service->baseUrl());
    _preview->setPixmap(QPixmap());
    Theme::setRole(_preview, Theme::Role::Placeholder);
    if (url.isEmpty()) {
        _preview->setText(QStringLiteral("无图"));
        return;
    }
    _preview->setText(QStringLiteral("加载中..."));
    _images->load(QUrl(url), this, [this, serial](const QPixmap& pm) {
        if (serial != _previewSerial)
            return;
        if (pm.isNull()) {
            Theme::setTone(_preview, Theme::Tone::Error);
            _preview->setText(QStringLiteral("加载失败"));
            return;
        }
        _preview->setText(QString());
        // Width minus an 8 px margin, kept at least 1 so the target size is never empty.
        _preview->setPixmap(pm.scaled(QSize(qMax(1, _preview->width() - 8), 92), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

bool AdEditorDialog::isUploading() const { return _imageUpload->isUploading(); }

void AdEditorDialog::pickImage() {
    // Only one upload at a time; the button is also disabled by syncUpload while uploading.
    if (_imageUpload->isUploading())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(), AdImageUpload::fileFilter());
    if (!path.isEmpty())
        uploadFile(path);
}

void AdEditorDialog::uploadFile(const QString& path) { _imageUpload->start(path); }

// Mirrors the upload's state into the button text, its enabled state and the note. The note shows
// error tone only on failure and hides when empty.
void AdEditorDialog::syncUpload() {
    const bool failed = _imageUpload->state() == AdImageUpload::State::Failed;
    _upload->setText(_imageUpload->buttonText());
    _upload->setEnabled(!_imageUpload->isUploading());
    _uploadNote->setText(_imageUpload->note());
    Theme::setTone(_uploadNote, failed ? Theme::Tone::Error : Theme::Tone::None);
    _uploadNote->setVisible(!_uploadNote->text().isEmpty());
}

void AdEditorDialog::reject() {
    // Closing mid-save would drop the answer: the ad may exist while the list never learns of it.
    if (_saving)
        return;
    QDialog::reject();
}

void AdEditorDialog::setSaving(bool saving) {
    _saving = saving;
    _save->setText(saving ? QStringLiteral("保存中...") : QStringLiteral("保存"));
    // Both buttons are disabled, so neither a second save nor a cancel can start during a request.
    _save->setEnabled(!saving);
    _cancel->setEnabled(!saving);
}

void AdEditorDialog::setError(const QString& text) { showError(_error, text); }

void AdEditorDialog::save() {
    // The address of an image still on its way is not in the form yet.
    if (_saving || _imageUpload->isUploading())
        return;
    const AdEditorForm f = form();
    // All three field marks are set every time, so a fixed field loses its old mark here too.
    const AdEditorForm::Errors errors = f.validate();
    showError(_titleError, errors.title);
    showError(_imageError, errors.imageUrl);
    showError(_linkError, errors.linkUrl);
    if (errors.any())
        return;
    setSaving(true);
    setError(QString());
    // Re-enables the buttons and keeps the dialog open with the server's message, so the user can
    // retry.
    auto failed = [this](const Failure& failure) {
        setSaving(false);
        setError(QStringLiteral("保存失败: ") + failure.message);
    };
    // The new id returned by create is not used; accepting is enough for the caller to reload.
    if (f.isNew()) {
        _service->create(f.body(), this, [this, failed](const Result<qint64>& r) {
            if (!r)
                return failed(r.failure());
            accept();
        });
    } else {
        _service->update(*f.id, f.body(), this, [this, failed](const VoidResult& r) {
            if (!r)
                return failed(r.failure());
            accept();
        });
    }
}
