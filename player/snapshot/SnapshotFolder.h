#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace tv {

// The private temporary folder of one snapshot page: the captures and the map captures are made
// in it, and everything in it goes when the folder is removed or destroyed.
class SnapshotFolder {
  public:
    SnapshotFolder();
    ~SnapshotFolder();
    SnapshotFolder(SnapshotFolder&&) noexcept;
    SnapshotFolder& operator=(SnapshotFolder&&) noexcept;

    bool IsValid() const;
    QString Path() const;
    // A path in the folder not used before: prefix, a number and the extension (may be empty).
    QString NewName(const QString& prefix, const QString& extension = QString());
    // Deletes the folder and its files now.
    void Remove();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    int next_ = 0;
};

}  // namespace tv
