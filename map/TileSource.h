#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <memory>

#include "map/TileKey.h"
#include "map/TileWorker.h"

namespace tv::carto {

// The GUI-thread face of a tile source: runs its worker on a thread of its own, remembers which
// tiles are on their way and hands each answer back once.
class TileSource : public QObject {
    Q_OBJECT
  public:
    explicit TileSource(std::unique_ptr<TileWorker> worker, QObject* parent = nullptr);
    ~TileSource() override;
    TileSource(const TileSource&) = delete;
    TileSource& operator=(const TileSource&) = delete;

    // Asks for a tile unless it is already on its way.
    void Request(TileKey key);
    bool IsPending(TileKey key) const { return pending_.contains(key); }
    // Forgets and cancels the requests for tiles outside keep.
    void CancelExcept(const QSet<TileKey>& keep);

    bool IsOpened() const { return opened_; }
    bool IsUsable() const { return usable_; }
    QString Attribution() const { return attribution_; }

  signals:
    void OpenFinished(bool ok);
    void TileArrived(tv::carto::TileKey key, QImage image, tv::carto::TileResult result);

  private:
    void OnOpened(bool ok, const QString& attribution);
    void OnFetched(TileKey key, const QImage& image, TileResult result);

    QThread thread_;
    std::unique_ptr<TileWorker> worker_;  // lives on thread_
    QSet<TileKey> pending_;
    bool opened_ = false;
    bool usable_ = false;
    QString attribution_;
};

}  // namespace tv::carto
