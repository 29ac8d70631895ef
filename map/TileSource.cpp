/*
 * Bridges the GUI thread and a TileWorker running on its own thread. Calls reach the worker as
 * queued invocations and answers come back as queued signals. pending_ records requests in flight.
 * The worker is moved to the thread and Open is queued in the constructor, before any Request, so
 * the worker sees Open first.
 */
#include "map/TileSource.h"

namespace tv::carto {

TileSource::TileSource(std::unique_ptr<TileWorker> worker, QObject* parent)
    : QObject(parent), worker_(std::move(worker)) {
    // Registration lets TileKey and TileResult travel as queued signal arguments.
    qRegisterMetaType<TileKey>();
    qRegisterMetaType<TileResult>();
    thread_.setObjectName(QStringLiteral("carto-tiles"));
    worker_->moveToThread(&thread_);
    connect(worker_.get(), &TileWorker::Opened, this, &TileSource::OnOpened, Qt::QueuedConnection);
    connect(worker_.get(), &TileWorker::Fetched, this, &TileSource::OnFetched,
            Qt::QueuedConnection);
    thread_.start();
    QMetaObject::invokeMethod(
        worker_.get(), [w = worker_.get()] { w->Open(); }, Qt::QueuedConnection);
}

TileSource::~TileSource() {
    // The worker owns sockets, database connections and replies of its own thread: it has to go
    // there, before the thread ends.
    QMetaObject::invokeMethod(
        worker_.get(), [this] { worker_.reset(); }, Qt::BlockingQueuedConnection);
    // The thread is stopped only after the worker is gone: the blocking call above needs the
    // thread's event loop still running, or it would wait forever.
    thread_.quit();
    thread_.wait();
}

void TileSource::Request(TileKey key) {
    if (pending_.contains(key)) {
        return;
    }
    pending_.insert(key);
    QMetaObject::invokeMethod(
        worker_.get(), [w = worker_.get(), key] { w->Fetch(key); }, Qt::QueuedConnection);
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
    // The worker is told only when something was dropped, and it gets the same keep set, so it
    // cancels its own fetches outside it.
    if (dropped) {
        QMetaObject::invokeMethod(
            worker_.get(), [w = worker_.get(), keep] { w->CancelExcept(keep); },
            Qt::QueuedConnection);
    }
}

void TileSource::OnOpened(bool ok, const QString& attribution) {
    // opened_ is set even when ok is false, so callers can tell a failed open from one still under
    // way.
    opened_ = true;
    usable_ = ok;
    attribution_ = attribution;
    emit OpenFinished(ok);
}

void TileSource::OnFetched(TileKey key, const QImage& image, TileResult result) {
    // An answer for a request that was cancelled in the meantime is still worth keeping.
    pending_.remove(key);
    emit TileArrived(key, image, result);
}

}  // namespace tv::carto
