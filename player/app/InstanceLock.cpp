/*
 * Holds a shared flock on a per-user lock file while the object lives, and lets another process
 * test whether any holder exists. The constructor opens or creates the file and keeps the
 * descriptor only when the non-blocking shared lock succeeds, so Locked reports failure instead of
 * waiting. The lock ends when fd_ closes.
 */
#include "player/app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace tv {

namespace {

int OpenLockFile(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a symlink in place of the file; mode 0600 applies only when the file is
    // created.
    return ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

InstanceLock::InstanceLock(const QString& runtimeFolder) : path_(LockPath(runtimeFolder)) {
    UniqueFd fd(OpenLockFile(path_));
    // Several players may run side by side: each holds the lock shared.
    if (fd.Valid() && ::flock(fd.Get(), LOCK_SH | LOCK_NB) == 0) {
        fd_ = std::move(fd);
    }
}

QString InstanceLock::LockPath(const QString& runtimeFolder) {
    if (!runtimeFolder.isEmpty()) {
        QString folder = runtimeFolder;
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder += QLatin1Char('/');
        }
        return folder + QLatin1String(kName);
    }
    // The temporary folder is shared by every user: the name carries ours.
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(kName) + QLatin1Char('-') +
           QString::number(::getuid());
}

bool InstanceLock::IsHeld(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    UniqueFd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    // A missing file means no player has run with that path.
    if (!fd.Valid()) {
        return false;
    }
    // An exclusive non-blocking lock succeeds only when no process holds any lock, shared ones
    // included; it is released at once because it only tests.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd.Get(), LOCK_UN);
        return false;
    }
    return true;
}

}  // namespace tv
