#pragma once

#include <QString>
#include <QTime>

#include <functional>

namespace tv {

// The name of a conversion's output: the first source file's name with the range's start time
// in place of the recording's, in the output folder, ".avi" whatever the video inside.
class OutputName {
  public:
    // firstPath: the first converted file; recordStart: the recording's start time; from: the
    // range's start; later: the range starts after the files' start.
    OutputName(const QString& firstPath, const QTime& recordStart, const QTime& from, bool later);

    // The name as it comes from the source, before the start time is written into it.
    const QString& Plain() const { return plain_; }
    // The name with the range's start time at the recorder's time position.
    const QString& Stamped() const { return stamped_; }

    // The output path in the folder (ending with '/'). A re-encoded output never replaces a
    // file: name_1.avi, name_2.avi, ... are tried while the name is taken.
    QString Path(const QString& folder, bool reencode,
                 const std::function<bool(const QString&)>& exists) const;

    static constexpr const char* kExtension = ".avi";

  private:
    QString plain_;
    QString stamped_;
};

}  // namespace tv
