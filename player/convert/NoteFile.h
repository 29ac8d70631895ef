#pragma once

#include <QString>

namespace tv {

// The note kept beside a conversion's output: the output path followed by ".txt".
class NoteFile {
  public:
    explicit NoteFile(const QString& outputPath);

    const QString& Path() const { return path_; }
    // Writes the note (UTF-8), replacing an older one; an empty note writes nothing. True when
    // a file was written.
    bool Write(const QString& text) const;
    // Removes the note again (the output it describes was never completed).
    void Remove() const;

  private:
    QString path_;
};

}  // namespace tv
