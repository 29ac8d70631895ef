/*
 * Starts a new detached copy of the given executable, with no arguments, only after Request and
 * only for a non-empty path.
 */
#include "player/app/Restart.h"

#include <QProcess>

namespace tv {

bool Restart::StartIfRequested(const QString& executablePath) const {
    if (!requested_ || executablePath.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(executablePath, {});
}

}  // namespace tv
