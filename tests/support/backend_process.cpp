/*
 * Runs the reference backend as a node child process and talks to it over HTTP for the tests.
 * start() launches the server on port 0 with the test-control and backfill options plus any extra
 * arguments. It then reads the first line of the server's standard output as the port it bound,
 * and baseUrl() builds every later address from that port. call() sends one JSON request and spins
 * a local event loop until the reply arrives or a timeout fires; login() and sockets() are built
 * on call(). stop(), which the destructor also runs, ends the process.
 */
#include "backend_process.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

BackendProcess::BackendProcess(QStringList extraArgs) : _args(std::move(extraArgs)) {}

BackendProcess::~BackendProcess() { stop(); }

bool BackendProcess::start() {
    // Port 0 lets the server pick a free port, which start() expects it to print as its first
    // line; the constructor's extra arguments go after these fixed ones.
    QStringList args{QStringLiteral(ORVANE_SERVER_DIR "/index.js"), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--test-control"), QStringLiteral("--backfill"), QStringLiteral("5")};
    args << _args;
    _process.setProgram(QStringLiteral("node"));
    _process.setArguments(args);
    // Separate channels keep standard error out of the standard-output line that is parsed for the
    // port.
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    _process.setReadChannel(QProcess::StandardOutput);
    _process.start();
    if (!_process.waitForStarted(10000))
        return false;
    QByteArray line;
    QElapsedTimer t;
    t.start();
    // Bytes are read one at a time, so nothing past the first newline is consumed. A 500 ms wait
    // with no data is only fatal once the process has stopped running, and the whole wait is
    // capped at 20 s.
    while (!line.endsWith('\n') && t.elapsed() < 20000) {
        if (!_process.waitForReadyRead(500) && _process.state() != QProcess::Running)
            return false;
        while (_process.bytesAvailable() > 0 && !line.endsWith('\n')) {
            char c;
            _process.getChar(&c);
            line += c;
        }
    }
    bool ok = false;
    // For example "41233\n" trims to 41233; a non-number leaves ok false, and "0" fails the port
    // check.
    _port = quint16(line.trimmed().toUInt(&ok));
    return ok && _port > 0;
}

void BackendProcess::stop() {
    if (_process.state() == QProcess::NotRunning)
        return;
    // Polite termination first; kill only after 5 s without an exit.
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(2000);
    }
}

BackendProcess::Response BackendProcess::call(const QByteArray& method, const QString& path, const QJsonObject& body,
                                              const QString& token) {
    QNetworkRequest req(QUrl(baseUrl().toString() + path));
    req.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // GET goes without a body; every other method sends the object as compact JSON, even when it
    // is empty.
    const QByteArray data = method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = _nam.sendCustomRequest(req, method, data);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Caps the wait at 15 s. If the timer wins, the reply has no status attribute yet, so status
    // reads as 0.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    Response r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    // A body that is neither an object nor an array, including an empty or non-JSON body, ends up
    // as an empty array.
    r.body = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    reply->deleteLater();
    return r;
}

QString BackendProcess::login(const QString& user, const QString& password) {
    const QJsonObject creds{{QStringLiteral("username"), user}, {QStringLiteral("password"), password}};
    // The register result is ignored, so a user who already exists still goes on to log in.
    call("POST", QStringLiteral("/api/auth/register"), creds);
    const Response r = call("POST", QStringLiteral("/api/auth/login"), creds);
    // Without a token field this returns an empty string.
    return r.body.toObject().value(QLatin1String("token")).toString();
}

QJsonObject BackendProcess::sockets() { return call("GET", QStringLiteral("/__test/sockets")).body.toObject(); }
