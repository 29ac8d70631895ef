/*
 * A QTcpServer on the loopback interface that gathers each socket's bytes until a blank line ends
 * the request headers. It then records the request's User-Agent, and its path when the request
 * line matches, and replies with a fixture PNG or a 404. A partial request is kept in a dynamic
 * property on its socket between readyRead calls, so Serve can be entered many times for one
 * request.
 */
#include "LocalTileServer.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include "TileFixture.h"

namespace tv::carto::test {

LocalTileServer::LocalTileServer(QObject* parent) : QTcpServer(parent) {
    connect(this, &QTcpServer::newConnection, this, [this] {
        // All pending connections are drained, since one newConnection signal may stand for
        // several.
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool LocalTileServer::Start() {
    // Port 0 lets the system pick a free port; UrlTemplate reads it back through serverPort.
    return listen(QHostAddress::LocalHost, 0);
}

QString LocalTileServer::UrlTemplate() const {
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
}

void LocalTileServer::Serve(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) {
        return;
    }
    // Cleared so a further request on the same kept-alive connection starts empty.
    socket->setProperty("request", QByteArray());
    const QString text = QString::fromLatin1(request);
    static const QRegularExpression line(QStringLiteral("^GET (/(\\d+)/(\\d+)/(\\d+)\\.png) "));
    static const QRegularExpression agent(QStringLiteral("\\r\\nUser-Agent: ([^\\r]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = line.match(text);
    const auto a = agent.match(text);
    // An agent entry, empty without the header, is added for every complete request, but a path
    // only for a matching GET, so the two lists can differ in length.
    agents_.append(a.hasMatch() ? a.captured(1) : QString());
    QByteArray body;
    QByteArray status = "404 Not Found";
    if (m.hasMatch()) {
        paths_.append(m.captured(1));
        const TileKey key{m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
        // Only keys inside the zoom level's 2^z by 2^z grid get a tile, e.g. z = 1 allows x and y
        // in 0..1; z < 20 keeps the shift small.
        if (key.z < 20 && key.x >= 0 && key.y >= 0 && key.x < (1 << key.z) &&
            key.y < (1 << key.z)) {
            body = TileFixture::Png(key);
            status = "200 OK";
        }
    }
    // Path and agent are recorded before this point, so a silent server still counts requests that
    // never get an answer.
    if (silent_) {
        return;
    }
    // Content-Length is always sent, 0 for a 404, so the client can find the body's end on a kept
    // connection.
    QByteArray response = "HTTP/1.1 " + status +
                          "\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\n"
                          "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(response);
}

}  // namespace tv::carto::test
