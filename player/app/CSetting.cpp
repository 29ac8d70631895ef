/*
 * Loads the player's ini settings into members and writes changes back key by key. Load first
 * makes sure a settings file exists in the user folder, copying an older settings file or the
 * shipped one. It then reads each start-time key through the typed Read overloads, which pass the
 * full path to IniFile on every call, so only the members hold values between calls. Each Save
 * method updates its member and writes at once. The password block is handed out by
 * PasswordPointer only while passwordValid_ and passwordCount_ both allow it, and StorePassword
 * and ClearPassword keep the password file in step through a PasswordFile built with the table
 * from the settings or the default one.
 */
#include "player/app/CSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "common/IniFile.h"

namespace tv {

namespace {

// Appends '/' unless the text is empty or already ends with one, so an empty folder stays empty
// instead of becoming the root "/".
QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// At most max bytes of UTF-8, never half a character.
QByteArray CutUtf8(const QString& text, qsizetype max) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > max) {
        qsizetype cut = max;
        // Bytes of the form 10xxxxxx continue a character, so stepping back over them stops on the
        // first byte of the character that would be split, and truncating there drops it whole.
        // Example: max 2 on the three bytes of one three-byte character; bytes[2] and bytes[1] are
        // continuation bytes, cut ends at 0 and the result is empty.
        while (cut > 0 && (static_cast<uint8_t>(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
    }
    return bytes;
}

}  // namespace

// settingsPath_ is built from folders_, not from the moved-from parameter; this works because
// folders_ is declared first and so is initialised first.
CSetting::CSetting(ProgramFolders folders)
    : folders_(std::move(folders)),
      settingsPath_(folders_.UserFolder() + QLatin1String(kSettingsFileName)) {}

std::string CSetting::Path() const {
    return settingsPath_.toStdString();
}

void CSetting::Load(const CommandLine& commandLine) {
    // Must run before the reads so that they see a copied file when the user had none.
    PrepareSettingsFile();

    mapType_ = Read(keys::kMapType);
    fixGps_ = Read(keys::kFixGps);
    carTimeout_ = Read(keys::kCarTimeout);
    trackGps_ = Read(keys::kTrackGps);

    rgb16_ = Read(keys::kRgb16);
    waterMark_ = Read(keys::kWaterMark);
    ioAlarm_ = Read(keys::kIoAlarm);
    // The plain overlay has no switch of its own: it is always on.
    overlays_[0] = {1, Read(keys::kOsdPos), Read(keys::kOsdTop), Read(keys::kOsdLeft)};
    overlays_[1] = {Read(keys::kAcc), Read(keys::kAccOsdPos), Read(keys::kAccOsdTop),
                    Read(keys::kAccOsdLeft)};
    overlays_[2] = {Read(keys::kDriver), Read(keys::kDriverOsdPos), Read(keys::kDriverOsdTop),
                    Read(keys::kDriverOsdLeft)};
    overlays_[3] = {Read(keys::kLicenseNum), Read(keys::kLicenseNumOsdPos),
                    Read(keys::kLicenseNumOsdTop), Read(keys::kLicenseNumOsdLeft)};
    filmMode_ = Read(keys::kFilmMode);

    autoCheck_ = Read(keys::kAutoCheck);
    gpsType_ = Read(keys::kGpsType);

    // When the configured path is empty or not an existing directory, a folder under
    // WritableFolder is used instead; that default is not written back to the file.
    outputFolder_ = FolderOrDefault(Read(keys::kOutputPath), "Output");
    lastFolder_ = Read(keys::kLastFolder);
    lastAviFolder_ = Read(keys::kLastAviFolder);
    gpsBackupFolder_ = FolderOrDefault(Read(keys::kGpsPath), "GPS_Backup");

    // Taken as CommandLine::Parse left them, so at most one of the two is non-empty.
    commandLineFolder_ = commandLine.Folder();
    commandLineFile_ = commandLine.File();

    // Runs last because MakePasswordFile reads the table key from the settings file prepared
    // above.
    ReadPasswordFile();
}

void CSetting::PrepareSettingsFile() {
    QDir().mkpath(folders_.UserFolder());
    if (QFileInfo::exists(settingsPath_)) {
        return;
    }
    // Tried in order: the older version's file, then the shipped one; the first regular file that
    // copies wins. When neither exists or copies, no settings file is created.
    const QString candidates[] = {folders_.OldSettingsFile(),
                                  folders_.ProgramFolder() + QLatin1String(kSettingsFileName)};
    for (const QString& source : candidates) {
        if (QFileInfo(source).isFile() && QFile::copy(source, settingsPath_)) {
            // The shipped file may be read-only; the user's copy is theirs to change.
            QFile::setPermissions(settingsPath_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther);
            return;
        }
    }
}

// Example: "/media/rec" naming an existing directory gives "/media/rec/"; an empty value gives
// WritableFolder() + "Output/" for the output folder.
QString CSetting::FolderOrDefault(const QString& configured, const char* defaultName) const {
    if (!configured.isEmpty() && QFileInfo(configured).isDir()) {
        return WithSlash(configured);
    }
    QString folder = folders_.WritableFolder() + QLatin1String(defaultName) + QLatin1Char('/');
    QDir().mkpath(folder);  // used all the same when it cannot be made
    return folder;
}

// The enum order Plain, Acc, Driver, LicenseNum matches the indices 0 to 3 that Load fills.
const CSetting::Overlay& CSetting::OverlayGroup(OverlayKind kind) const {
    return overlays_[static_cast<int>(kind)];
}

int CSetting::Read(const IntSetting& setting) const {
    return ReadInt(setting.section, setting.key, setting.fallback);
}

QString CSetting::Read(const TextSetting& setting) const {
    return ReadString(setting.section, setting.key, QString::fromUtf8(setting.fallback));
}

int CSetting::ReadInt(const char* section, const char* key, int fallback) const {
    // Every read goes to IniFile by path, so a value written by a Save is what later reads return.
    return IniFile::GetInt(Path(), section, key, fallback);
}

QString CSetting::ReadString(const char* section, const char* key, const QString& fallback) const {
    return QString::fromStdString(IniFile::GetString(Path(), section, key, fallback.toStdString()));
}

int CSetting::TwoFrameDiffTime() const {
    int value = Read(keys::kTwoFrameDiffTime);
    // Clamped so that callers never get a negative time.
    return value < 0 ? 0 : value;
}

QString CSetting::LanguageName() const {
    // The key is the prefix followed by the LANG number; with LANG 2 it is the prefix plus "2",
    // read from the same section as LANG.
    std::string key = keys::kLanguageFilePrefix + std::to_string(Read(keys::kLanguage));
    return ReadString(keys::kLanguage.section, key.c_str(),
                      QString::fromUtf8(keys::kLanguageNameFallback));
}

bool CSetting::WriteInt(const IntSetting& setting, int value) const {
    return IniFile::WriteString(Path(), setting.section, setting.key, std::to_string(value));
}

bool CSetting::WriteText(const TextSetting& setting, const QString& value) const {
    return IniFile::WriteString(Path(), setting.section, setting.key, value.toStdString());
}

bool CSetting::SaveMapOptions(int type, int track, int fix) {
    mapType_ = type;
    trackGps_ = track;
    fixGps_ = fix;
    // Each later write sits before "&& ok", so a failed write does not skip the writes after it;
    // the members were updated first regardless.
    bool ok = WriteInt(keys::kMapType, type);
    ok = WriteInt(keys::kFixGps, fix) && ok;
    return WriteInt(keys::kTrackGps, track) && ok;
}

bool CSetting::SaveMapCentre(const QString& longitude, const QString& latitude) {
    // The same ordering: latitude is written even when longitude failed.
    bool ok = WriteText(keys::kLongitude, longitude);
    return WriteText(keys::kLatitude, latitude) && ok;
}

bool CSetting::SaveTimeShow(int flag) {
    return WriteInt(keys::kTimeShow, flag);
}

bool CSetting::SaveTrackTimeBegin(int value) {
    return WriteInt(keys::kTrackTimeBegin, value);
}

bool CSetting::SaveTrackTimeEnd(int value) {
    return WriteInt(keys::kTrackTimeEnd, value);
}

bool CSetting::SaveFilmMode(int value) {
    filmMode_ = value;
    return WriteInt(keys::kFilmMode, value);
}

bool CSetting::SaveWindowCount(int value) {
    return WriteInt(keys::kWindowCount, value);
}

bool CSetting::SaveEfficient(int value) {
    return WriteInt(keys::kEfficient, value);
}

bool CSetting::SaveSpeedUnit(int value) {
    return WriteInt(keys::kSpeedUnit, value);
}

bool CSetting::SaveGpsType(int value) {
    gpsType_ = value;
    return WriteInt(keys::kGpsType, value);
}

bool CSetting::SaveLastFolder(const QString& folder) {
    lastFolder_ = folder;
    return WriteText(keys::kLastFolder, folder);
}

bool CSetting::SaveLastAviFolder(const QString& folder) {
    lastAviFolder_ = folder;
    return WriteText(keys::kLastAviFolder, folder);
}

bool CSetting::SaveOutputFolder(const QString& folder) {
    // The held value gets a trailing '/', but the file stores the text as given; unlike Load, the
    // folder is not checked or created here.
    outputFolder_ = WithSlash(folder);
    return WriteText(keys::kOutputPath, folder);
}

bool CSetting::SaveGpsBackupFolder(const QString& folder) {
    gpsBackupFolder_ = WithSlash(folder);
    return WriteText(keys::kGpsPath, folder);
}

bool CSetting::SavePassword() const {
    // Any non-zero value counts as on.
    return Read(keys::kSavePassword) != 0;
}

bool CSetting::SetSavePassword(bool save) {
    return WriteInt(keys::kSavePassword, save ? 1 : 0);
}

QString CSetting::PasswordFilePath() const {
    return folders_.UserFolder() + QLatin1String(PasswordFile::kFileName);
}

PasswordFile CSetting::MakePasswordFile() const {
    // A missing or malformed table value falls back to the built-in table.
    auto table = PasswordFile::ParseTable(Read(keys::kPasswordTable));
    return PasswordFile(PasswordFilePath(), table ? *table : PasswordFile::DefaultTable());
}

void CSetting::ReadPasswordFile() {
    // Cleared first so that a missing or unreadable file leaves no earlier password held.
    password_.fill(0);
    passwordValid_ = false;
    passwordCount_ = 0;
    if (auto saved = MakePasswordFile().Read()) {
        password_ = saved->block;
        passwordValid_ = true;
        // Held like a password just entered, so that it is passed to the opens and can be
        // forgotten again.
        passwordCount_ = 1;
        // Wipes the copy inside saved once it has been moved into password_.
        saved->block.fill(0);
    }
}

void CSetting::StorePassword(const QString& password) {
    // At most 36 bytes into the 40-byte block, so at least four trailing zero bytes always follow
    // and the block stays NUL-terminated.
    QByteArray bytes = CutUtf8(password, static_cast<qsizetype>(PasswordFile::kMaxLength));
    password_.fill(0);
    std::copy(bytes.cbegin(), bytes.cend(), password_.begin());
    // fill keeps the array's size, so bytes.size() below still gives the password length.
    bytes.fill('\0');
    passwordValid_ = true;
    passwordCount_ = 1;
    // An empty text gives length 0, so the file gets the header only and a later Read yields
    // nothing.
    MakePasswordFile().Write(password_, static_cast<size_t>(bytes.size()));
}

void CSetting::ClearPassword() {
    // With nothing held, the file is not rewritten.
    if (passwordCount_ <= 0) {
        return;
    }
    password_.fill(0);
    passwordCount_ = 0;
    passwordValid_ = false;
    // Length 0 writes the header alone, which Read treats as no password.
    MakePasswordFile().Write(password_, 0);
}

const char* CSetting::PasswordPointer() const {
    // Both flags must agree; either one cleared hides the block.
    return passwordValid_ && passwordCount_ > 0 ? password_.data() : nullptr;
}

}  // namespace tv
