/*
 * Names every setting of the settings file as a compile-time constant holding a section, a key and
 * the value used when the key is absent, typed as integer or text. The constants are grouped by
 * section and gathered again in two arrays, 34 integer and 11 text settings, so a new key has to
 * be added both as a constant and to the matching array. The language file name is the one key not
 * held here, since it is built from a prefix and the stored language number.
 */
#pragma once

// Every key of the settings file "Tarnview.ini" with its default. Values read at start are held by
// CSetting; the others are read where they are needed, through CSetting::Read.

namespace tv {

// An integer key: section is the bracketed group in the ini file, key the name inside it, and
// fallback the value given when the file lacks the key.
struct IntSetting {
    const char* section;
    const char* key;
    int fallback;
};

// A text key; all three members point at string literals, so the constants own nothing and stay
// valid for the whole run.
struct TextSetting {
    const char* section;
    const char* key;
    const char* fallback;
};

namespace keys {

// MAP group; with no settings file the map type, both GPS flags and the three time values start at
// 0.
inline constexpr IntSetting kMapType{"MAP", "TYPE", 0};
inline constexpr IntSetting kFixGps{"MAP", "FIXGPS", 0};
inline constexpr IntSetting kTrackGps{"MAP", "TRACKGPS", 0};
inline constexpr IntSetting kCarTimeout{"MAP", "CARTIMEOUT", 2000};
inline constexpr TextSetting kMapAddress{"MAP", "ADDR", ""};
// The centre coordinates are stored as text, and Read on these keys hands back exactly these digit
// strings.
inline constexpr TextSetting kLongitude{"MAP", "LONGITUDE", "113.93428055555556"};
inline constexpr TextSetting kLatitude{"MAP", "LATITUDE", "22.553338888888891"};
inline constexpr IntSetting kTimeShow{"MAP", "TIMESHOW", 0};
inline constexpr IntSetting kTrackTimeBegin{"MAP", "TRACKTIMEBEG", 0};
inline constexpr IntSetting kTrackTimeEnd{"MAP", "TRACKTIMEEND", 0};

// VIDEO group; with all defaults the plain, driver, ACC and licence overlays share left 10 and get
// distinct tops 10, 30, 50 and 70.
inline constexpr IntSetting kRgb16{"VIDEO", "RGB16", 0};
inline constexpr IntSetting kWaterMark{"VIDEO", "WATERMARK", 0};
inline constexpr IntSetting kIoAlarm{"VIDEO", "IOALARM", 1};
inline constexpr IntSetting kOsdPos{"VIDEO", "OSDPOS", 0};
inline constexpr IntSetting kOsdLeft{"VIDEO", "OSDLEFT", 10};
inline constexpr IntSetting kOsdTop{"VIDEO", "OSDTOP", 10};
inline constexpr IntSetting kAcc{"VIDEO", "ACC", 0};
inline constexpr IntSetting kAccOsdPos{"VIDEO", "ACCOSDPOS", 0};
inline constexpr IntSetting kAccOsdLeft{"VIDEO", "ACCOSDLEFT", 10};
inline constexpr IntSetting kAccOsdTop{"VIDEO", "ACCOSDTOP", 50};
inline constexpr IntSetting kDriver{"VIDEO", "DRIVER", 0};
inline constexpr IntSetting kDriverOsdPos{"VIDEO", "DRIVEROSDPOS", 0};
inline constexpr IntSetting kDriverOsdLeft{"VIDEO", "DRIVEROSDLEFT", 10};
inline constexpr IntSetting kDriverOsdTop{"VIDEO", "DRIVEROSDTOP", 30};
inline constexpr IntSetting kLicenseNum{"VIDEO", "LICENSENUM", 0};
inline constexpr IntSetting kLicenseNumOsdPos{"VIDEO", "LICENSENUMOSDPOS", 0};
inline constexpr IntSetting kLicenseNumOsdLeft{"VIDEO", "LICENSENUMOSDLEFT", 10};
inline constexpr IntSetting kLicenseNumOsdTop{"VIDEO", "LICENSENUMOSDTOP", 70};
// Both FILMMODE and WNDNUM are overwritten by the Save methods and read back at the next start.
inline constexpr IntSetting kFilmMode{"VIDEO", "FILMMODE", 1};
inline constexpr IntSetting kWindowCount{"VIDEO", "WNDNUM", 4};
inline constexpr IntSetting kEfficient{"VIDEO", "EFFICIENT", 0};
inline constexpr IntSetting kSpeedUnit{"VIDEO", "SPEED_UNIT", 1};

inline constexpr IntSetting kAutoCheck{"SYSTEM", "AUTOCHK", 1};

inline constexpr IntSetting kGpsType{"GPSDATA", "GPSTYPE", 1};
inline constexpr TextSetting kGpsPath{"GPSDATA", "GPSPATH", ""};

inline constexpr TextSetting kOutputPath{"CONFIG", "PATH", ""};
inline constexpr TextSetting kLastFolder{"CONFIG", "LAST_FOLDER", ""};
inline constexpr TextSetting kLastAviFolder{"CONFIG", "LAST_AVI_FOLDER", ""};

// The recorders' network share: the folder, user and password offered by the device search.
inline constexpr TextSetting kShareFolder{"NETWORK", "SHARE", "admin"};
inline constexpr TextSetting kShareUser{"NETWORK", "USER", "admin"};
inline constexpr TextSetting kSharePassword{"NETWORK", "PASSWORD", "vetla"};

// A negative stored value comes back as 0 through CSetting::TwoFrameDiffTime.
inline constexpr IntSetting kTwoFrameDiffTime{"CONVERT", "TOWFRAMEDIFTIME", 300000};

// Default 1, so SavePassword() is true on a first start; SetSavePassword(false) stores 0.
inline constexpr IntSetting kSavePassword{"PASSWORD", "SAVE", 1};
// The 40-byte additive table of the password file, as 80 hexadecimal digits; empty or malformed
// gives the built-in table (PasswordFile::DefaultTable).
inline constexpr TextSetting kPasswordTable{"PASSWORD", "TABLE", ""};

// With LANG=2 the language name is read from key FILE2 of the same section.
inline constexpr IntSetting kLanguage{"LANGUAGE", "LANG", 1};
// "FILE" followed by the "LANG" number; see CSetting::LanguageName.
inline constexpr const char* kLanguageFilePrefix = "FILE";
// On a first start LANG gives 1 and FILE1 is absent, so the language name falls back to this text.
inline constexpr const char* kLanguageNameFallback = "chinese";

// Every key above, for the code that walks the whole table.
inline constexpr IntSetting kIntSettings[] = {kMapType,          kFixGps,
                                              kTrackGps,         kCarTimeout,
                                              kTimeShow,         kTrackTimeBegin,
                                              kTrackTimeEnd,     kRgb16,
                                              kWaterMark,        kIoAlarm,
                                              kOsdPos,           kOsdLeft,
                                              kOsdTop,           kAcc,
                                              kAccOsdPos,        kAccOsdLeft,
                                              kAccOsdTop,        kDriver,
                                              kDriverOsdPos,     kDriverOsdLeft,
                                              kDriverOsdTop,     kLicenseNum,
                                              kLicenseNumOsdPos, kLicenseNumOsdLeft,
                                              kLicenseNumOsdTop, kFilmMode,
                                              kWindowCount,      kEfficient,
                                              kSpeedUnit,        kAutoCheck,
                                              kGpsType,          kTwoFrameDiffTime,
                                              kSavePassword,     kLanguage};
// Text keys are read as strings; an empty fallback gives an empty QString.
inline constexpr TextSetting kTextSettings[] = {
    kMapAddress,    kLongitude,     kLatitude,    kGpsPath,   kOutputPath,   kLastFolder,
    kLastAviFolder, kPasswordTable, kShareFolder, kShareUser, kSharePassword};

}  // namespace keys
}  // namespace tv
