/*
 * Works out the player's folders and derives the per-user ones from them. Detect reads the
 * executable path from /proc/self/exe. It takes the program folder from TARNVIEW_PROGRAM_DIR, else
 * the executable's folder, else the working directory, and takes the XDG folders from the
 * environment. UnderRoot builds the same layout under one root. The constructor adds the trailing
 * '/' that the accessors and UserFolder-style concatenations rely on, leaving empty values empty.
 */
#include "player/app/ProgramFolders.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tv {

namespace {

QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid by
// the XDG rules), else the given folder under the home folder.
QString XdgFolder(const char* variable, const char* underHome) {
    QString value = qEnvironmentVariable(variable);
    // Example: XDG_CONFIG_HOME="cfg" is relative, so it is ignored and the result is the home
    // folder plus "/.config/".
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return WithSlash(value);
    }
    return WithSlash(QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome));
}

}  // namespace

ProgramFolders::ProgramFolders(QString executablePath, QString programFolder, QString configHome,
                               QString dataHome, QString runtimeFolder)
    : executablePath_(std::move(executablePath)),
      programFolder_(WithSlash(std::move(programFolder))),
      configHome_(WithSlash(std::move(configHome))),
      dataHome_(WithSlash(std::move(dataHome))),
      runtimeFolder_(WithSlash(std::move(runtimeFolder))) {}

ProgramFolders ProgramFolders::Detect() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the executable path stays empty and the program folder falls
    // back to the working directory.
    QString executable = ec ? QString() : QString::fromStdString(exe.string());
    QString programFolder = qEnvironmentVariable("TARNVIEW_PROGRAM_DIR");
    if (programFolder.isEmpty()) {
        programFolder =
            executable.isEmpty() ? QDir::currentPath() : QFileInfo(executable).absolutePath();
    }

    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset variable gives an empty string, which is not absolute and so stays empty; a set
    // value is kept only when it names an existing directory.
    if (!QDir::isAbsolutePath(runtime) || !QFileInfo(runtime).isDir()) {
        runtime.clear();
    }
    return ProgramFolders(executable, programFolder, XdgFolder("XDG_CONFIG_HOME", ".config"),
                          XdgFolder("XDG_DATA_HOME", ".local/share"), runtime);
}

ProgramFolders ProgramFolders::UnderRoot(const QString& root) {
    QString base = WithSlash(root);
    return ProgramFolders(base + QStringLiteral("program/tarnview"),
                          base + QStringLiteral("program"), base + QStringLiteral("config"),
                          base + QStringLiteral("data"), base + QStringLiteral("run"));
}

// Relies on configHome_ ending with '/', which the constructor guarantees.
QString ProgramFolders::UserFolder() const {
    return configHome_ + QStringLiteral("tarnview/");
}

QString ProgramFolders::DataFolder() const {
    return dataHome_ + QStringLiteral("tarnview/");
}

QString ProgramFolders::OldSettingsFile() const {
    return configHome_ + QStringLiteral("player/Player.ini");
}

QString ProgramFolders::WritableFolder() const {
    QByteArray folder = QFile::encodeName(programFolder_);
    // Creating files in a directory needs both write and search permission.
    if (!programFolder_.isEmpty() && ::access(folder.constData(), W_OK | X_OK) == 0) {
        return programFolder_;
    }
    return DataFolder();
}

}  // namespace tv
