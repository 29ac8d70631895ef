#pragma once

#include <QString>
#include <QStringList>

namespace tv {

// What the gio command prints, read back.
class GioOutput {
  public:
    // The SMB locations of "gio mount -l" ("Mount(0): share on host -> smb://host/share/").
    static QStringList SmbMounts(const QString& listing);
    // The "local path:" of "gio info", or empty.
    static QString LocalPath(const QString& info);
    // The location of a share, "smb://host/folder" with the folder percent-encoded; empty when
    // the host or the folder is empty or the folder holds a '/'.
    static QString ShareUri(const QString& host, const QString& folder);
};

}  // namespace tv
