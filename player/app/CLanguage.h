#pragma once

#include <QHash>
#include <QString>
#include <mutex>

namespace tv {

// The texts of the current language file by number (section "STRING", key = the number in
// decimal, at most 259 characters). Found texts are cached; empty or missing ones are not, so a
// later request reads the file again. GetText may be called from any thread.
class CLanguage {
  public:
    static constexpr int kMaxTextLength = 259;

    CLanguage() = default;
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // The process-wide instance, created on first use.
    static CLanguage& Instance();

    // Takes the file when it can be opened (and empties the cache); keeps the old one otherwise.
    // True only when the file changed.
    bool SetFile(const QString& path);
    QString File() const;
    // The text, or an empty text when the number is missing.
    QString GetText(int number);

  private:
    mutable std::mutex lock_;
    QString path_;
    QHash<int, QString> cache_;
};

}  // namespace tv
