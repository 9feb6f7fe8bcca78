#include "ads/ad_editor_dialog.h"

#include "ads/ad_image_upload.h"
#include "ads/admin_ad_service.h"
#include "components/chip.h"
#include "components/icon_button.h"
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
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList kPositions{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("full")};

QLabel* errorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::error.name()));
    l->hide();
    return l;
}

void showError(QLabel* l, const QString& text) {
    if (!l)
        return;
    l->setText(text);
    l->setVisible(!text.isEmpty());
}

} // namespace

AdEditorDialog::AdEditorDialog(AdminAdService* service, ImageLoader* images, std::optional<AdminAd> ad, QWidget* parent)
    : QDialog(parent), _service(service), _images(images), _imageUpload(new AdImageUpload(service, this)),
      _previewDelay(new QTimer(this)) {
    const AdEditorForm initial = ad ? AdEditorForm::from(*ad) : AdEditorForm{};
    _id = initial.id;
    setObjectName(QStringLiteral("adEditorDialog"));
    setWindowTitle(initial.dialogTitle());
    setModal(true);
    setMaximumSize(560, 720);
    const QSize avail = parent ? parent->window()->size() : QSize(560, 720);
    resize(qMin(560, qMax(360, avail.width() - 40)), qMin(720, qMax(420, avail.height() - 40)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("adEditorHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#adEditorHeader { border-bottom: 1px solid %1; }").arg(Theme::border.name()));
    auto* headerLay = new QHBoxLayout(header);
    headerLay->setContentsMargins(20, 10, 8, 10);
    auto* title = new QLabel(initial.dialogTitle(), header);
    title->setObjectName(QStringLiteral("adEditorTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("关闭"), Theme::textSecondary, 22, header);
    close->setObjectName(QStringLiteral("adEditorClose"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerLay->addWidget(title, 1);
    headerLay->addWidget(close);
    root->addWidget(header);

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
    uploadHint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::muted.name()));
    uploadRow->addWidget(_upload);
    uploadRow->addWidget(uploadHint, 1);
    form->addLayout(uploadRow);
    _uploadNote = new QLabel(body);
    _uploadNote->setObjectName(QStringLiteral("adUploadNote"));
    _uploadNote->setWordWrap(true);
    _uploadNote->setProperty("role", QStringLiteral("note"));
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
    _position->setCheckedId(int(qMax<qsizetype>(0, kPositions.indexOf(initial.position))));
    form->addSpacing(4);
    form->addLayout(positionRow);
    form->addSpacing(4);

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    auto* sortCol = new QVBoxLayout;
    auto* weightCol = new QVBoxLayout;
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
    enabledSub->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::muted.name()));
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
    root->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(20, 10, 20, 14);
    _cancel = new QPushButton(QStringLiteral("取消"), this);
    _cancel->setObjectName(QStringLiteral("adEditorCancel"));
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _save = new QPushButton(QStringLiteral("保存"), this);
    _save->setObjectName(QStringLiteral("adEditorSave"));
    _save->setDefault(true);
    _save->setMinimumWidth(96);
    _save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; padding: 6px 18px; }"
                                        "QPushButton:disabled { background: %2; }")
                             .arg(Theme::accent.name(), Theme::muted.name()));
    connect(_save, &QPushButton::clicked, this, &AdEditorDialog::save);
    bottom->addStretch(1);
    bottom->addWidget(_cancel);
    bottom->addWidget(_save);
    root->addLayout(bottom);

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
    connect(_imageUrl, &QLineEdit::textEdited, _previewDelay, qOverload<>(&QTimer::start));
    connect(_imageUpload, &AdImageUpload::changed, this, &AdEditorDialog::syncUpload);
    connect(_imageUpload, &AdImageUpload::uploaded, this, [this](const QString& url) {
        _imageUrl->setText(url);
        showError(_imageError, QString());
        refreshPreview();
    });
    refreshPreview();
}

QLineEdit* AdEditorDialog::addField(QVBoxLayout* into, const char* name, const QString& label, const QString& hint,
                                    QLabel** error) {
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
    f.position = kPositions.value(_position->checkedId(), QStringLiteral("left"));
    f.sortOrder = _sortOrder->text();
    f.weight = _weight->text();
    f.startAt = _startAt->text();
    f.endAt = _endAt->text();
    f.remark = _remark->text();
    f.enabled = _enabled->isChecked();
    return f;
}

void AdEditorDialog::refreshPreview() {
    _previewDelay->stop();
    const quint64 serial = ++_previewSerial;
    const QString url = AdminAd::resolveImageUrl(_imageUrl->text(), _service->baseUrl());
    const QString box = QStringLiteral("QLabel#adPreview { background: %1; border: 1px solid %2; border-radius: 6px; color: %3; }");
    _preview->setPixmap(QPixmap());
    if (url.isEmpty()) {
        _preview->setStyleSheet(box.arg(Theme::pageBackground.name(), Theme::border.name(), Theme::muted.name()));
        _preview->setText(QStringLiteral("无图"));
        return;
    }
    _preview->setStyleSheet(box.arg(Theme::pageBackground.name(), Theme::border.name(), Theme::muted.name()));
    _preview->setText(QStringLiteral("加载中..."));
    _images->load(QUrl(url), this, [this, serial, box](const QPixmap& pm) {
        if (serial != _previewSerial)
            return;
        if (pm.isNull()) {
            _preview->setStyleSheet(box.arg(Theme::pageBackground.name(), Theme::border.name(), Theme::error.name()));
            _preview->setText(QStringLiteral("加载失败"));
            return;
        }
        _preview->setText(QString());
        _preview->setPixmap(pm.scaled(QSize(qMax(1, _preview->width() - 8), 92), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

bool AdEditorDialog::isUploading() const { return _imageUpload->isUploading(); }

void AdEditorDialog::pickImage() {
    if (_imageUpload->isUploading())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(), AdImageUpload::fileFilter());
    if (!path.isEmpty())
        uploadFile(path);
}

void AdEditorDialog::uploadFile(const QString& path) { _imageUpload->start(path); }

void AdEditorDialog::syncUpload() {
    const bool failed = _imageUpload->state() == AdImageUpload::State::Failed;
    _upload->setText(_imageUpload->buttonText());
    _upload->setEnabled(!_imageUpload->isUploading());
    _uploadNote->setText(_imageUpload->note());
    const QString tone = failed ? QStringLiteral("error") : QString();
    if (_uploadNote->property("tone").toString() != tone) {
        _uploadNote->setProperty("tone", tone);
        // The application style sheet reads the property: polish again for the new tone.
        _uploadNote->style()->unpolish(_uploadNote);
        _uploadNote->style()->polish(_uploadNote);
    }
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
    _save->setEnabled(!saving);
    _cancel->setEnabled(!saving);
}

void AdEditorDialog::setError(const QString& text) { showError(_error, text); }

void AdEditorDialog::save() {
    // The address of an image still on its way is not in the form yet.
    if (_saving || _imageUpload->isUploading())
        return;
    const AdEditorForm f = form();
    const AdEditorForm::Errors errors = f.validate();
    showError(_titleError, errors.title);
    showError(_imageError, errors.imageUrl);
    showError(_linkError, errors.linkUrl);
    if (errors.any())
        return;
    setSaving(true);
    setError(QString());
    auto failed = [this](const Failure& failure) {
        setSaving(false);
        setError(QStringLiteral("保存失败: ") + failure.message);
    };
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
