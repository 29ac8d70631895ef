#include "map/TileSource.h"

namespace tv::carto {

TileSource::TileSource(std::unique_ptr<TileWorker> worker, QObject* parent)
    : QObject(parent), worker_(worker.release()) {
    qRegisterMetaType<TileKey>();
    qRegisterMetaType<TileResult>();
    thread_.setObjectName(QStringLiteral("carto-tiles"));
    worker_->moveToThread(&thread_);
    connect(worker_, &TileWorker::Opened, this, &TileSource::OnOpened, Qt::QueuedConnection);
    connect(worker_, &TileWorker::Fetched, this, &TileSource::OnFetched, Qt::QueuedConnection);
    thread_.start();
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { w->Open(); }, Qt::QueuedConnection);
}

TileSource::~TileSource() {
    // The worker owns sockets, database connections and replies of its own thread: it has to go
    // there, before the thread ends.
    TileWorker* worker = worker_;
    worker_ = nullptr;
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void TileSource::Request(TileKey key) {
    if (pending_.contains(key)) {
        return;
    }
    pending_.insert(key);
    QMetaObject::invokeMethod(
        worker_, [w = worker_, key] { w->Fetch(key); }, Qt::QueuedConnection);
}

void TileSource::CancelExcept(const QSet<TileKey>& keep) {
    bool dropped = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (keep.contains(*it)) {
            ++it;
        } else {
            it = pending_.erase(it);
            dropped = true;
        }
    }
    if (dropped) {
        QMetaObject::invokeMethod(
            worker_, [w = worker_, keep] { w->CancelExcept(keep); }, Qt::QueuedConnection);
    }
}

void TileSource::OnOpened(bool ok, const QString& attribution) {
    opened_ = true;
    usable_ = ok;
    attribution_ = attribution;
    emit OpenFinished(ok);
}

void TileSource::OnFetched(TileKey key, const QImage& image, TileResult result) {
    // An answer for a request that was cancelled in the meantime is still worth keeping, but it
    // must not count twice.
    pending_.remove(key);
    emit TileArrived(key, image, result);
}

}  // namespace tv::carto
