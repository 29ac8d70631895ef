#pragma once

#include <QString>
#include <QStringList>

namespace tv {

// The language list "Lang.ini" of the program folder: which language files exist, their names in
// each language, and the current one. The current language is written to "Lang.ini" of the
// writable folder (ProgramFolders::WritableFolder): the program's own list while the program
// folder can be written, else a file of the same name in the data folder, which then overrides
// the shipped "CUR_LANG".
class CLangMgr {
  public:
    static constexpr const char* kListFileName = "Lang.ini";
    static constexpr const char* kLanguageFolder = "Language/";

    explicit CLangMgr(QString programFolder, const QString& writableFolder = QString());

    // The process-wide instance for the running program's folder.
    static CLangMgr& Instance();

    const QString& ListPath() const { return listPath_; }
    // The path of the current language file (program folder + "Language/" + its name); keeps
    // the name for CurrentFileName.
    QString ReadLanguage();
    // The file name found by the last ReadLanguage (empty before).
    const QString& CurrentFileName() const { return currentFileName_; }

    int CurrentLanguage() const;
    int LanguageCount() const;
    // The names of every language, written in the current language (NAME0 .. NAME(COUNT - 1) of
    // section LANG<CUR_LANG>).
    QStringList LanguageNames() const;
    // Writes "CUR_LANG"; false when the file cannot be written.
    bool SetCurrentLanguage(int number);

  private:
    QString programFolder_;
    QString listPath_;
    QString currentPath_;  // where "CUR_LANG" is written
    QString currentFileName_;
};

}  // namespace tv
