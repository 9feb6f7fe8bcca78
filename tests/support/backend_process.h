#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStringList>
#include <QUrl>

// The reference backend as a child process on a free loopback port, with its test-control
// interface for deterministic end-to-end tests.
class BackendProcess {
public:
    explicit BackendProcess(QStringList extraArgs = {});
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool start(); // false when the server did not come up
    quint16 port() const { return _port; }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }
    qint64 pid() const { return _process.processId(); }
    void stop();

    struct Response {
        int status = 0;
        QJsonValue body;
    };
    // A blocking call for test set-up and assertions (never from the code under test).
    Response call(const QByteArray& method, const QString& path, const QJsonObject& body = {},
                  const QString& token = {});
    // Registers (if needed) and logs in; returns the token or an empty text.
    QString login(const QString& user, const QString& password);
    // The sockets the server sees (GET /__test/sockets).
    QJsonObject sockets();

private:
    QStringList _args;
    QProcess _process;
    QNetworkAccessManager _nam;
    quint16 _port = 0;
};
