/*
 * Keeps one running client per socket name. claim() first takes a lock file beside the socket so
 * that two starts at the same moment are handled one after the other. It then tries to connect to
 * an existing listener: if one answers, it sends a show line and returns false; otherwise this
 * process listens on the socket itself. While listening, each complete "show" line read from any
 * connection emits activationRequested.
 */
#include "app/single_instance.h"

#include <QDebug>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

namespace {
const QByteArray kShow = QByteArrayLiteral("show\n");
// Bounds each blocking socket wait; the lock waits three times as long, 3000 ms.
constexpr int kWaitMs = 1000;
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), _name(std::move(name)) {}

QString SingleInstance::defaultName() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/orvane.sock");
}

bool SingleInstance::claim() {
    // A second call on the primary returns true at once, without touching the lock or the socket
    // again.
    if (_server)
        return true;
    // Two starts at the same moment must not both find nobody and both listen.
    QLockFile lock(_name + QStringLiteral(".lock"));
    // The QLockFile is local, so the lock is released when claim returns. A failed tryLock only
    // logs, and the check below then runs without the lock.
    if (!lock.tryLock(3 * kWaitMs))
        qDebug().noquote() << QStringLiteral("[SingleInstance] lock %1 busy, going on without it").arg(lock.error());

    QLocalSocket peer;
    peer.connectToServer(_name);
    // The connection succeeds only when another process is listening on _name, which makes this
    // process the secondary one.
    if (peer.waitForConnected(kWaitMs)) {
        peer.write(kShow);
        // Waits for the line to be written before disconnecting, so it is not lost when this
        // process quits right after.
        peer.waitForBytesWritten(kWaitMs);
        peer.disconnectFromServer();
        return false;
    }

    auto* server = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file nobody answers on is left over from a client that crashed.
    if (!server->listen(_name) && server->serverError() == QAbstractSocket::AddressInUseError) {
        // The connection attempt above already failed, so nobody answers on the file. Remove it
        // and retry listen once.
        QLocalServer::removeServer(_name);
        server->listen(_name);
    }
    if (!server->isListening()) {
        // Better a second client than none at all.
        qDebug().noquote() << QStringLiteral("[SingleInstance] cannot listen on %1: %2").arg(_name, server->errorString());
        delete server;
        // Returns true while isPrimary() stays false, so the caller goes on as a standalone
        // client.
        return true;
    }
    _server = server;
    connect(_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal can stand for several queued peers, so drain them all.
        while (QLocalSocket* peer = _server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { read(peer); });
            connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
                // Reads once more on disconnect so a line that arrives together with the close is
                // still handled before the socket is freed.
                read(peer);
                peer->deleteLater();
            });
            // Data may already be buffered before readyRead was connected.
            read(peer);
        }
    });
    return true;
}

void SingleInstance::read(QLocalSocket* peer) {
    // canReadLine is true only for a complete line, so a partial line waits for the next call.
    // Lines other than kShow are consumed and ignored.
    while (peer->canReadLine()) {
        if (peer->readLine() == kShow)
            Q_EMIT activationRequested();
    }
}

void bringToFront(QWidget* window) {
    // Clears only the minimized flag, so a maximized or fullscreen state survives.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
