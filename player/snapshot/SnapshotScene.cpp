/*
 * Reads trimmed, NUL-terminated, local 8-bit text out of the raw terminal block.
 */
#include "SnapshotScene.h"

#include <algorithm>

namespace tv {

QString SnapshotScene::TerminalText(int offset, int size) const {
    if (offset < 0 || size <= 0 || offset >= terminal.size()) {
        return {};
    }
    // For example, offset 20 with size 80 in a 30-byte block reads only bytes 20 to 29.
    const QByteArray field =
        terminal.mid(offset, std::min<qsizetype>(size, terminal.size() - offset));
    const qsizetype end = field.indexOf('\0');
    return QString::fromLocal8Bit(end < 0 ? field : field.left(end)).trimmed();
}

}  // namespace tv
