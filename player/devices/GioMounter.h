#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tv {

// Mounts and unmounts SMB shares with GVfs through the gio command, without blocking: every
// location and name is one argument of its own (no shell), and the password goes only to gio's
// standard input, never to a command line or a log.
class GioMounter : public QObject {
    Q_OBJECT
  public:
    struct Mount {
        QString location;  // smb://host/share/
        QString folder;    // where the share's files are, or empty
    };

    // gio as found on PATH; empty when there is none.
    static QString FindGio();

    explicit GioMounter(QString gio, QObject* parent = nullptr);

    bool Available() const { return !gio_.isEmpty(); }
    // "gio mount smb://domain;user@host/folder", the password on standard input, then the mount
    // folder through "gio info".
    void MountShare(const QString& share, const QString& domain, const QString& user,
                    const QString& password);
    // "gio mount -u" of this one location.
    void Unmount(const QString& share);
    // The SMB mounts of the user ("gio mount -l") with their folders.
    void ListMounts();
    // Unmounts without waiting for the result (when the owner goes).
    void UnmountDetached(const QString& share) const;

  signals:
    // code 0: mounted; else gio's exit status (-1: gio could not run).
    void mountFinished(const QString& share, int code, const QString& folder);
    void unmountFinished(const QString& share, int code);
    void mountsListed(const QList<tv::GioMounter::Mount>& mounts);

  private:
    using Done = std::function<void(int code, const QString& output)>;
    void Run(const QStringList& arguments, QByteArray input, Done done);
    void ListFolders(QList<Mount> mounts, int next);

    QString gio_;
};

}  // namespace tv
