#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "player/models/Block28.h"
#include "player/models/GpsBlock.h"

namespace tv {

// The moment of a snapshot as the main window knew it: the last GPS position, the vehicle status
// block, the terminal information of the playing channel and the play time.
struct SnapshotScene {
    GpsBlock gps{};
    Block28 status{};
    QByteArray terminal;     // 100 bytes when a recording is open
    qint64 playSeconds = 0;  // seconds since 1970, recorder clock taken as UTC

    // The terminal information's texts: the vehicle name at byte 0 and the driver at byte 20.
    QString VehicleName() const { return TerminalText(0, 20); }
    QString DriverText() const { return TerminalText(20, 80); }

  private:
    // NUL-terminated text inside [offset, offset + size) of the block, never beyond its end.
    QString TerminalText(int offset, int size) const;
};

}  // namespace tv
