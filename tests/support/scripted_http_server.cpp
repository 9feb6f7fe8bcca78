/*
 * Serves scripted HTTP replies on a loopback port and records every request. Incoming bytes are
 * buffered per socket until a full header block and its Content-Length body have arrived. Each
 * complete request is then parsed, appended to the request list and answered. The answer comes
 * from a handler for the method and path if one exists, otherwise from a fixed route, otherwise
 * from the default reply. A reply can be delayed, stall, abort the connection, drip its body one
 * byte at a time, or be reset part-way through its body. BlackholePort gives a port whose
 * connection attempts hang because its listen backlog is full.
 */
#include "scripted_http_server.h"

#include <memory>

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

ScriptedHttpServer::ScriptedHttpServer(QObject* parent) : QObject(parent) {
    // Port 0 lets the system choose a free loopback port, which port() reports.
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = _server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The buffer is dropped on disconnect, so a deleted socket's address never keeps
                // leftover bytes.
                _buffers.remove(s);
                s->deleteLater();
            });
        }
    });
}

QString ScriptedHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

quint16 ScriptedHttpServer::refusedPort() {
    QTcpServer probe;
    // The probe binds a free port and then closes, so nothing is listening on the returned port
    // when this returns.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 p = probe.serverPort();
    probe.close();
    return p;
}

void ScriptedHttpServer::onReadable(QTcpSocket* s) {
    QByteArray& buf = _buffers[s];
    buf += s->readAll();
    // Loops so that several requests arriving in one read are all answered. An incomplete header
    // or body returns early, and the bytes stay in the buffer for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
        // The header block is split on '\n', and trimming removes the '\r'. For example "GET
        // /api/plans?x=1 HTTP/1.1" gives method GET and target /api/plans?x=1.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // colon > 0 skips lines with no header name. Names are lower-cased so that lookups
            // such as "content-length" match whatever case the client sent.
            if (colon > 0)
                r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length means no body. For example, with headerEnd 100 and length 5,
        // the request is complete once the buffer holds 109 bytes.
        const int length = r.headers.value("content-length", "0").toInt();
        if (buf.size() < headerEnd + 4 + length)
            return;
        r.body = buf.mid(headerEnd + 4, length);
        buf.remove(0, headerEnd + 4 + length);
        _requests << r;
        answer(s, r);
    }
}

void ScriptedHttpServer::answer(QTcpSocket* s, const Request& r) {
    // The query is ignored for matching, so "GET /api/plans?x=1" looks up "GET /api/plans".
    const QByteArray path = r.target.split('?').value(0);
    const QByteArray key = r.method + ' ' + path;
    const auto handler = _handlers.constFind(key);
    const Reply reply = handler != _handlers.cend() ? (*handler)(r) : _routes.value(key, _default);
    // A stall sends nothing and leaves the connection open until the client gives up.
    if (reply.mode == Reply::Mode::Stall)
        return;
    // A QPointer is needed because a delayed or dripping send can run after the socket has been
    // deleted.
    QPointer<QTcpSocket> sock(s);
    auto send = [sock, reply] {
        if (!sock)
            return;
        if (reply.mode == Reply::Mode::Close) {
            sock->abort();
            return;
        }
        // Only the status code matters to the client; the reason phrase is always "X".
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        for (const auto& [name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        // Content-Length still announces the full body. Only the prefix goes out, and 100 ms later
        // the connection is aborted with zero linger.
        if (reply.resetAfterBytes >= 0) {
            sock->write(out + reply.body.left(reply.resetAfterBytes));
            sock->flush();
            // Linger zero: closing sends a reset instead of an orderly end.
            QTimer::singleShot(100, sock, [sock] {
                const linger hard{1, 0};
                ::setsockopt(int(sock->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                sock->abort();
            });
            return;
        }
        if (reply.dripMs <= 0) {
            out += reply.body;
            sock->write(out);
            sock->disconnectFromHost();
            return;
        }
        sock->write(out);
        // The drip timer is parented to the socket, so it dies with it. The counter is shared
        // because the lambda is copied and must advance the same position on every tick.
        auto* drip = new QTimer(sock);
        auto sent = std::make_shared<qsizetype>(0);
        drip->callOnTimeout(sock, [sock, drip, sent, body = reply.body] {
            if (*sent >= body.size()) {
                drip->stop();
                sock->disconnectFromHost();
                return;
            }
            sock->write(body.mid((*sent)++, 1));
        });
        drip->start(reply.dripMs);
    };
    // The socket is the timer's context, so a delayed send is dropped if the socket is destroyed
    // first.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, s, send);
    else
        send();
}

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

BlackholePort::BlackholePort() {
    // Raw sockets are used here because the backlog must stay full, which a QTcpServer accepting
    // connections would empty.
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(_listener, 0);
    // After binding to port 0, getsockname reads back the port the system chose.
    socklen_t len = sizeof addr;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Fill the accept queue; the kernel then drops further SYNs and connects hang.
    for (int i = 0; i < 4; ++i) {
        // Each filler is non-blocking, so connect returns at once instead of waiting for the
        // handshake.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        _fillers << fd;
    }
    ::usleep(50000);
}

BlackholePort::~BlackholePort() {
    // The fillers are closed before the listener; the port stays blocked until the destructor
    // runs.
    for (int fd : std::as_const(_fillers))
        ::close(fd);
    if (_listener >= 0)
        ::close(_listener);
}
