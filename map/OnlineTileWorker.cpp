/*
 * Fetches map tiles over HTTP or HTTPS from a URL template with {z}, {x} and {y} placeholders.
 * Open builds the network manager, adding a 256 MiB disk cache when a folder is given, and reports
 * whether the template forms an http or https URL. Fetch issues one GET per tile and records the
 * reply in replies_, so OnFinished, CancelExcept and the destructor can map each reply back to its
 * tile. Results go out through Fetched as Ok, Missing or Failed.
 */
#include "map/OnlineTileWorker.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "common/DiagLog.h"

namespace tv::carto {

OnlineTileWorker::OnlineTileWorker(QString urlTemplate, QString cacheFolder, QString attribution)
    : template_(std::move(urlTemplate)),
      cacheFolder_(std::move(cacheFolder)),
      attribution_(std::move(attribution)) {}

OnlineTileWorker::~OnlineTileWorker() {
    // Replies are children of the manager: abort them unheard, then the manager takes them along.
    const auto replies = replies_.keys();
    replies_.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
    }
    // Deleting the manager also deletes the aborted replies and the cache it owns.
    network_.reset();
}

QString OnlineTileWorker::UserAgent() {
    return QStringLiteral("Tarnview/0.1 (vehicle recording player; libcarto)");
}

QString OnlineTileWorker::TileUrl(const QString& urlTemplate, TileKey key) {
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(key.z));
    url.replace(QLatin1String("{x}"), QString::number(key.x));
    url.replace(QLatin1String("{y}"), QString::number(key.y));
    return url;
}

void OnlineTileWorker::Open() {
    network_ = std::make_unique<QNetworkAccessManager>();
    if (!cacheFolder_.isEmpty()) {
        auto cache = std::make_unique<QNetworkDiskCache>();
        cache->setCacheDirectory(cacheFolder_);
        cache->setMaximumCacheSize(qint64{256} * 1024 * 1024);
        network_->setCache(cache.release());  // the manager owns its cache
    }
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    network_->setTransferTimeout(kTimeoutMs);
    // Only validity and scheme are tested, with the placeholders filled from a default key;
    // nothing is sent over the network.
    const QUrl probe(TileUrl(template_, {}));
    const bool ok = probe.isValid() && (probe.scheme() == QLatin1String("http") ||
                                        probe.scheme() == QLatin1String("https"));
    emit Opened(ok, attribution_);
}

void OnlineTileWorker::Fetch(TileKey key) {
    if (!network_) {
        emit Fetched(key, {}, TileResult::Missing);
        return;
    }
    QNetworkRequest request{QUrl(TileUrl(template_, key))};
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());
    // A cached copy is used when one exists, even if it is stale, before the network is tried.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = network_->get(request);
    replies_.insert(reply, key);
    // The connection's context is the reply, so it ends with the reply. Crossing kMaxTileBytes
    // aborts the download, which then finishes with an error and is reported as Failed.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxTileBytes) {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
}

void OnlineTileWorker::CancelExcept(const QSet<TileKey>& keep) {
    for (auto it = replies_.begin(); it != replies_.end();) {
        if (keep.contains(it.value())) {
            ++it;
            continue;
        }
        // The entry is erased and signals are cut before abort, so the reply's finished signal
        // never reaches OnFinished.
        QNetworkReply* reply = it.key();
        it = replies_.erase(it);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void OnlineTileWorker::OnFinished(QNetworkReply* reply) {
    const auto it = replies_.find(reply);
    // Replies already cancelled or removed are no longer in the map and are ignored.
    if (it == replies_.end()) {
        return;
    }
    const TileKey key = it.value();
    replies_.erase(it);
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // Only 404, 410 and 204 count as a missing tile; timeouts, aborts and other errors count
        // as Failed.
        const bool gone = status == 404 || status == 410 || status == 204;
        TV_LOG(3, "tile %d/%d/%d: %s", key.z, key.x, key.y, qUtf8Printable(reply->errorString()));
        emit Fetched(key, {}, gone ? TileResult::Missing : TileResult::Failed);
        return;
    }
    // Reads at most kMaxTileBytes + 1 bytes; a body that does not decode is reported as Missing.
    QImage image = Decode(reply->read(kMaxTileBytes + 1));
    emit Fetched(key, image, image.isNull() ? TileResult::Missing : TileResult::Ok);
}

}  // namespace tv::carto
