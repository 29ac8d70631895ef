/*
 * Runs gio as a child process for each mount, unmount, listing and info query, and hands its exit
 * code and standard output to a callback once it ends. Every call but the detached unmount goes
 * through Run. Mounting chains a "gio info" after a successful mount to find the local folder.
 * Listing chains one info call per mount, one after another, before a single signal reports them
 * all.
 */
#include "GioMounter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "GioOutput.h"

namespace tv {

namespace {

// Wipes a buffer that held a password before it is freed.
void Wipe(QByteArray& bytes) {
    bytes.fill('\0');
    bytes.clear();
}

}  // namespace

QString GioMounter::FindGio() {
    return QStandardPaths::findExecutable(QStringLiteral("gio"));
}

GioMounter::GioMounter(QString gio, QObject* parent) : QObject(parent), gio_(std::move(gio)) {}

void GioMounter::Run(const QStringList& arguments, QByteArray input, Done done) {
    auto* process = new QProcess(this);
    process->setProgram(gio_);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Every outcome comes through here: the output is read before the process is scheduled for
    // deletion, and done gets -1 when gio crashed or never started.
    auto finish = [process, done = std::move(done)](int code) {
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        process->deleteLater();
        done(code, output);
    };
    connect(process, &QProcess::finished, this,
            [finish](int exitCode, QProcess::ExitStatus status) {
                finish(status == QProcess::NormalExit ? exitCode : -1);
            });
    // A crash also ends in finished(); only a failed start does not.
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            finish(-1);
        }
    });
    // Without gio the callback is still queued rather than called here, so the caller hears back
    // after Run returns, with -1, as it does when gio runs.
    if (gio_.isEmpty()) {
        Wipe(input);
        QMetaObject::invokeMethod(
            this, [finish] { finish(-1); }, Qt::QueuedConnection);
        return;
    }
    process->start(QIODevice::ReadWrite);
    if (!input.isEmpty()) {
        process->write(input);
        Wipe(input);
    }
    // Closing the write side gives gio end of input, also when there was no password to send.
    process->closeWriteChannel();
}

void GioMounter::MountShare(const QString& share, const QString& domain, const QString& user,
                            const QString& password) {
    // User and domain in the location, so that gio asks for the password alone.
    QUrl location(share);
    // For domain D and user u the user part becomes "D;u".
    location.setUserName(domain + QLatin1Char(';') + user);
    QByteArray input = password.toUtf8();
    input.append('\n');
    Run({QStringLiteral("mount"), location.toString(QUrl::FullyEncoded)}, std::move(input),
        [this, share](int code, const QString&) {
            if (code != 0) {
                emit mountFinished(share, code, QString());
                return;
            }
            // The mount counts as done here; info's exit code is ignored, so the folder is empty
            // when gio prints no local path.
            Run({QStringLiteral("info"), share}, {}, [this, share](int, const QString& output) {
                emit mountFinished(share, 0, GioOutput::LocalPath(output));
            });
        });
}

void GioMounter::Unmount(const QString& share) {
    Run({QStringLiteral("mount"), QStringLiteral("-u"), share}, {},
        [this, share](int code, const QString&) { emit unmountFinished(share, code); });
}

void GioMounter::UnmountDetached(const QString& share) const {
    if (!gio_.isEmpty()) {
        QProcess::startDetached(gio_, {QStringLiteral("mount"), QStringLiteral("-u"), share});
    }
}

void GioMounter::ListMounts() {
    Run({QStringLiteral("mount"), QStringLiteral("-l")}, {}, [this](int, const QString& output) {
        QList<Mount> mounts;
        for (const QString& location : GioOutput::SmbMounts(output)) {
            mounts.push_back(Mount{location, QString()});
        }
        ListFolders(std::move(mounts), 0);
    });
}

void GioMounter::ListFolders(QList<Mount> mounts, int next) {
    // An empty list is reported at once; otherwise mount next is queried and the rest follow in
    // its callback, so for two mounts the order is info 0, info 1, then mountsListed.
    if (next >= mounts.size()) {
        emit mountsListed(mounts);
        return;
    }
    const QString location = mounts[next].location;
    Run({QStringLiteral("info"), location}, {},
        [this, mounts = std::move(mounts), next](int, const QString& output) mutable {
            mounts[next].folder = GioOutput::LocalPath(output);
            ListFolders(std::move(mounts), next + 1);
        });
}

}  // namespace tv
