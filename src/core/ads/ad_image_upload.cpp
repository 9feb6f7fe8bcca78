/*
 * Runs one image upload for the ad editor as a state machine that goes from Idle to Uploading to
 * Done or Failed. It reads the chosen file locally and hands its bytes to
 * AdminAdService::uploadImage. Progress callbacks update the percent. The final callback either
 * records the returned URL and emits uploaded, or moves to Failed with the service's message.
 * Every state step emits changed(), so the editor re-reads buttonText() and note().
 */
#include "ads/ad_image_upload.h"

#include "ads/admin_ad_service.h"

#include <QDebug>
#include <QFile>

AdImageUpload::AdImageUpload(AdminAdService* service, QObject* parent) : QObject(parent), _service(service) {}

QString AdImageUpload::fileFilter() {
    return QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.webp)");
}

QString AdImageUpload::buttonText() const {
    return isUploading() ? QStringLiteral("上传中...") : QStringLiteral("选择并上传图片");
}

QString AdImageUpload::note() const {
    switch (_state) {
    case State::Idle:
        return QString();
    case State::Uploading:
        // For example, a percent of 42 gives "上传中... 42%".
        return QStringLiteral("上传中... %1%").arg(_percent);
    case State::Done:
        return QStringLiteral("上传成功");
    case State::Failed:
        return QStringLiteral("上传失败: ") + _reason;
    }
    return QString();
}

// Only the state and the reason change here; the percent and URL of the earlier attempt are left
// as they were.
void AdImageUpload::fail(const QString& reason) {
    _state = State::Failed;
    _reason = reason;
    Q_EMIT changed();
}

void AdImageUpload::start(const QString& path) {
    // A second start while an upload runs is ignored without any signal.
    if (isUploading())
        return;
    QFile file(path);
    // Checked before reading: a huge file is neither loaded nor sent only to be refused.
    if (file.exists() && file.size() > AdminAdService::kMaxImageBytes) {
        qDebug().noquote() << "[AdImageUpload] refused before sending:" << file.size() << "bytes";
        return fail(QStringLiteral("图片不能超过 5 MB"));
    }
    // A missing file skips the size check and fails here instead.
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "[AdImageUpload] cannot read" << path << file.errorString();
        return fail(QStringLiteral("无法读取所选文件"));
    }
    const QByteArray bytes = file.readAll();
    // The state is reset only after the file has been read, so a refused or unreadable file never
    // clears the previous URL.
    _state = State::Uploading;
    _percent = 0;
    _url.clear();
    _reason.clear();
    Q_EMIT changed();
    _service->uploadImage(
        bytes, this,
        [this](qint64 sent, qint64 total) {
            // The percent is rounded down: 512 of 2048 bytes gives 25. Repeats of the same value
            // are dropped, so changed() fires at most once per whole percent.
            const int percent = int(sent * 100 / total);
            if (percent == _percent)
                return;
            _percent = percent;
            Q_EMIT changed();
        },
        [this](const Result<QString>& r) {
            if (!r)
                return fail(r.failure().message);
            _state = State::Done;
            _percent = 100;
            _url = r.value();
            Q_EMIT changed();
            Q_EMIT uploaded(_url);
        });
}
