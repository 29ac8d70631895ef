/*
 * Gives each test a private temporary root with program, configuration and data folders laid out
 * under it, plus helpers that write and read whole files.
 */
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <ostream>

#include "common/testing/TempFolder.h"
#include "player/app/ProgramFolders.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tv {

// A program folder, config home and data home of their own under a temporary root.
class AppRoot {
  public:
    AppRoot() : folders_(ProgramFolders::UnderRoot(QString::fromStdString(temp_.Folder()))) {}

    const ProgramFolders& Folders() const { return folders_; }
    QString Root() const { return QString::fromStdString(temp_.Folder()); }

    // Creates missing parent folders first; a failed ASSERT here returns only from this helper,
    // and the test keeps running.
    static void Write(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(content), content.size());
    }
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

  private:
    // Declared before folders_ so the temporary folder already exists when the constructor builds
    // the folder set from its path.
    TempFolder temp_;
    ProgramFolders folders_;
};

}  // namespace tv
