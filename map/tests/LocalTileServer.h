#pragma once

#include <QList>
#include <QString>
#include <QTcpServer>

namespace tv::carto::test {

// A tiny HTTP server on 127.0.0.1 that answers "GET /<z>/<x>/<y>.png" with fixture tiles, for
// the online source without any real network.
class LocalTileServer : public QTcpServer {
    Q_OBJECT
  public:
    explicit LocalTileServer(QObject* parent = nullptr);
    bool Start();
    // A silent server takes requests and never answers them.
    void SetSilent(bool silent) { silent_ = silent; }
    QString UrlTemplate() const;

    QList<QString> Paths() const { return paths_; }
    QList<QString> UserAgents() const { return agents_; }

  private:
    void Serve(QTcpSocket* socket);

    QList<QString> paths_;
    QList<QString> agents_;
    bool silent_ = false;
};

}  // namespace tv::carto::test
