/*
 * Declares the tile worker for online XYZ sources. The static TileUrl builds an address from the
 * URL template and a tile key. The worker owns its network manager, and replies_ ties each network
 * reply still under way to the tile key it was sent for.
 */
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "map/TileWorker.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tv::carto {

// Tiles from an XYZ URL template ("{z}", "{x}", "{y}"), through a disk cache.
class OnlineTileWorker : public TileWorker {
    Q_OBJECT
  public:
    OnlineTileWorker(QString urlTemplate, QString cacheFolder, QString attribution);
    ~OnlineTileWorker() override;

    void Open() override;
    void Fetch(TileKey key) override;
    void CancelExcept(const QSet<TileKey>& keep) override;

    static QString UserAgent();
    static QString TileUrl(const QString& urlTemplate, TileKey key);
    static constexpr int kTimeoutMs = 15000;

  private:
    void OnFinished(QNetworkReply* reply);

    QString template_;
    QString cacheFolder_;
    QString attribution_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QHash<QNetworkReply*, TileKey> replies_;
};

}  // namespace tv::carto
