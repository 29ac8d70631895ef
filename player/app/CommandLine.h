#pragma once

#include <QString>
#include <QStringList>

namespace tv {

// The path given to the program at start: one recording folder or one recording file. The
// first argument after the program's own name is taken (further ones are ignored); our own
// option "--play" asks to start the first period of that folder (or the file) at once.
class CommandLine {
  public:
    static constexpr const char* kPlayOption = "--play";

    CommandLine() = default;
    // arguments[0] is the program's own name, as in QCoreApplication::arguments(); the executable
    // path is that of the running program (an argument naming it opens nothing).
    static CommandLine Parse(const QStringList& arguments, const QString& executablePath);

    // Exactly one of the two is set when a path was given.
    const QString& Folder() const { return folder_; }
    const QString& File() const { return file_; }
    bool Play() const { return play_; }
    bool Empty() const { return folder_.isEmpty() && file_.isEmpty(); }

  private:
    QString folder_;
    QString file_;
    bool play_ = false;
};

}  // namespace tv
