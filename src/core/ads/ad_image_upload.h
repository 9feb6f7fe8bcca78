#pragma once
#include <QObject>
#include <QString>

class AdminAdService;

// The ad editor's "选择并上传图片" after a file was chosen: reads it, sends it, and keeps the
// texts the editor shows while it goes and once it ended. One upload at a time.
class AdImageUpload : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Uploading, Done, Failed };

    explicit AdImageUpload(AdminAdService* service, QObject* parent = nullptr);

    // For the file dialog: the four types the server takes.
    static QString fileFilter();

    // Nothing while an upload runs. A file over the server's limit or one that cannot be read
    // fails at once, without a request.
    void start(const QString& path);

    State state() const { return _state; }
    bool isUploading() const { return _state == State::Uploading; }
    int percent() const { return _percent; }
    const QString& url() const { return _url; }
    QString buttonText() const;
    // Empty while idle; the progress, the success or "上传失败: " with the reason.
    QString note() const;

Q_SIGNALS:
    void changed();
    void uploaded(const QString& url);

private:
    void fail(const QString& reason);

    AdminAdService* _service;
    State _state = State::Idle;
    int _percent = 0;
    QString _url;
    QString _reason;
};
