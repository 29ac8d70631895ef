/*
 * Reads the language list ini for the current language number, the language count, each language's
 * display name and the current language's file name, and writes the chosen number. Every key is
 * read from the shipped list, except CUR_LANG, which the writable copy overrides when one is
 * configured. Instance builds a single manager from the detected folders.
 */
#include "player/app/CLangMgr.h"

#include <QDir>
#include <QFileInfo>
#include <string>
#include <utility>

#include "common/DiagLog.h"
#include "common/IniFile.h"
#include "player/app/ProgramFolders.h"

namespace tv {

namespace {

constexpr const char* kLanguageSection = "LANGUAGE";
constexpr const char* kCurrentKey = "CUR_LANG";
constexpr const char* kCountKey = "COUNT";
constexpr const char* kFileNameSection = "FILE_NAME";

std::string Numbered(const char* prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace

CLangMgr::CLangMgr(QString programFolder, const QString& writableFolder)
    : programFolder_(std::move(programFolder)),
      listPath_(programFolder_ + kListFileName),
      currentPath_(writableFolder.isEmpty() ? listPath_ : writableFolder + kListFileName) {}

CLangMgr& CLangMgr::Instance() {
    // The lambda runs once, on the first call.
    static CLangMgr manager = [] {
        ProgramFolders folders = ProgramFolders::Detect();
        return CLangMgr(folders.ProgramFolder(), folders.WritableFolder());
    }();
    return manager;
}

QString CLangMgr::ReadLanguage() {
    std::string list = listPath_.toStdString();
    int current = CurrentLanguage();
    currentFileName_ = QString::fromStdString(
        IniFile::GetString(list, kFileNameSection, Numbered("FILE", current), ""));
    QString path = programFolder_ + kLanguageFolder + currentFileName_;
    TV_LOG(2, "CLangMgr::ReadLanguage[%s]", path.toUtf8().constData());
    return path;
}

int CLangMgr::CurrentLanguage() const {
    int shipped = IniFile::GetInt(listPath_.toStdString(), kLanguageSection, kCurrentKey, 0);
    // Skips a second read of the same file; otherwise the writable copy wins, falling back to the
    // shipped value.
    if (currentPath_ == listPath_) {
        return shipped;
    }
    return IniFile::GetInt(currentPath_.toStdString(), kLanguageSection, kCurrentKey, shipped);
}

int CLangMgr::LanguageCount() const {
    // COUNT defaults to 1 when absent.
    return IniFile::GetInt(listPath_.toStdString(), kLanguageSection, kCountKey, 1);
}

QStringList CLangMgr::LanguageNames() const {
    std::string list = listPath_.toStdString();
    int current = CurrentLanguage();
    int count = LanguageCount();
    // CUR_LANG 1 and COUNT 3 read NAME0..NAME2 of LANG1. Missing names become empty entries; a
    // count of 0 or less gives an empty list.
    std::string section = Numbered("LANG", current);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QString::fromStdString(IniFile::GetString(list, section, Numbered("NAME", i), ""));
    }
    return names;
}

bool CLangMgr::SetCurrentLanguage(int number) {
    // Creates the writable folder first so the file can be created on first use; a mkpath failure
    // shows up as WriteString failing.
    QDir().mkpath(QFileInfo(currentPath_).absolutePath());
    return IniFile::WriteString(currentPath_.toStdString(), kLanguageSection, kCurrentKey,
                                std::to_string(number));
}

}  // namespace tv
