/*
 * Declares AdEditorDialog, a ToolDialog with a line edit per ad field, position chips, an enabled
 * switch and an upload button. Callers pass an optional existing ad, where none means create. They
 * can read form(), isSaving() and isUploading(), and can call save(), pickImage() or uploadFile()
 * directly. Private helpers build the fields and keep the preview, the upload note and the save
 * state in step. _previewSerial separates the newest preview load from stale ones, and _saving
 * blocks reject() until the service answers.
 */
#pragma once
#include "ads/admin_ad.h"

#include "components/tool_dialog.h"
#include <optional>

class AdImageUpload;
class AdminAdService;
class ChipGroup;
class ImageLoader;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ToggleSwitch;

// Creates one ad or changes an existing one; accepted only after the server took it.
class AdEditorDialog : public ToolDialog {
    Q_OBJECT
public:
    static constexpr int kLargestWidth = 560;
    static constexpr int kLargestHeight = 720;

    AdEditorDialog(AdminAdService* service, ImageLoader* images, std::optional<AdminAd> ad, QWidget* parent = nullptr);

    AdEditorForm form() const;
    bool isSaving() const { return _saving; }
    bool isUploading() const;
    void save();
    // Opens the file dialog, then uploads what was chosen.
    void pickImage();
    void uploadFile(const QString& path);
    void reject() override;

private:
    QLineEdit* addField(class QVBoxLayout* into, const char* name, const QString& label, const QString& hint,
                        QLabel** error = nullptr);
    void refreshPreview();
    void setSaving(bool saving);
    void setError(const QString& text);
    void syncUpload();

    AdminAdService* _service;
    ImageLoader* _images;
    std::optional<qint64> _id;
    bool _saving = false;
    AdImageUpload* _imageUpload;
    quint64 _previewSerial = 0;
    QLineEdit* _title;
    QLineEdit* _imageUrl;
    QLineEdit* _linkUrl;
    QLineEdit* _sortOrder;
    QLineEdit* _weight;
    QLineEdit* _startAt;
    QLineEdit* _endAt;
    QLineEdit* _remark;
    QLabel* _titleError = nullptr;
    QLabel* _imageError = nullptr;
    QLabel* _linkError = nullptr;
    QLabel* _preview;
    QLabel* _uploadNote;
    QPushButton* _upload;
    ChipGroup* _position;
    ToggleSwitch* _enabled;
    QLabel* _error;
    QPushButton* _cancel;
    QPushButton* _save;
    QTimer* _previewDelay;
};
