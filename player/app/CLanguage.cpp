/*
 * Looks up numbered texts in the current language ini under one mutex, caching found texts until
 * SetFile switches to another file.
 */
#include "player/app/CLanguage.h"

#include <QFile>
#include <QFileInfo>

#include "common/IniFile.h"

namespace tv {

CLanguage& CLanguage::Instance() {
    static CLanguage language;
    return language;
}

bool CLanguage::SetFile(const QString& path) {
    std::lock_guard lock(lock_);
    // The same path returns false without reopening and keeps the cache.
    if (path == path_) {
        return false;
    }
    QFile file(path);
    // The file is opened only to test that it is readable; QFile closes it when destroyed.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    path_ = path;
    cache_.clear();
    return true;
}

QString CLanguage::File() const {
    std::lock_guard lock(lock_);
    return path_;
}

QString CLanguage::GetText(int number) {
    std::lock_guard lock(lock_);
    auto cached = cache_.constFind(number);
    if (cached != cache_.constEnd()) {
        return *cached;
    }
    if (path_.isEmpty()) {
        return {};
    }
    QString text = QString::fromStdString(
        IniFile::GetString(path_.toStdString(), "STRING", std::to_string(number), ""));
    // Texts are cut to 259 characters before being cached.
    text.truncate(kMaxTextLength);
    if (!text.isEmpty()) {
        cache_.insert(number, text);
    }
    return text;
}

}  // namespace tv
