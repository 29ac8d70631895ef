/*
 * Tests that BrioSettings::Load keeps the default password key and watermark tag unless an AVFILE
 * section gives well-formed values. Section and key names match in any case.
 */
#include "BrioSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "BrioDefaults.h"
#include "common/testing/TempFolder.h"

namespace tv::brio::test {
namespace {

std::string KeyText(const BrioSettings& s) {
    return {reinterpret_cast<const char*>(s.passwordKey().data()), s.passwordKey().size()};
}

TEST(BrioSettings, FileValuesReplaceTheDefaultsOnlyWhenWellFormed) {
    struct Case {
        const char* name;
        const char* ini;  // null: no file
        const char* key;
        const char* tag;
    } cases[] = {
        {"no file", nullptr, kDefaultPasswordKey, kDefaultWaterMarkTag},
        {"both set", "[AVFILE]\nPasswordKey=Abc12345\nWaterMarkTag=XYZ\n", "Abc12345", "XYZ"},
        {"section in other case", "[avfile]\npasswordkey=Abc12345\n", "Abc12345",
         kDefaultWaterMarkTag},
        {"key too short, tag too long", "[AVFILE]\nPasswordKey=short\nWaterMarkTag=ABCD\n",
         kDefaultPasswordKey, kDefaultWaterMarkTag},
        {"other section", "[OTHER]\nPasswordKey=Abc12345\n", kDefaultPasswordKey,
         kDefaultWaterMarkTag},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so no file from an earlier case is read.
        TempFolder dir;
        std::string path = dir.Folder() + kSettingsFileName;
        if (c.ini != nullptr) {
            std::ofstream(path) << c.ini;
        }
        BrioSettings settings = BrioSettings::Load(path);
        EXPECT_EQ(KeyText(settings), c.key) << c.name;
        EXPECT_EQ(settings.waterMarkTag(), c.tag) << c.name;
    }
    // The defaults are 8 and 3 characters long, the lengths the refused values miss: "short" has 5
    // and "ABCD" has 4.
    EXPECT_EQ(std::strlen(kDefaultPasswordKey), 8u);
    EXPECT_EQ(std::strlen(kDefaultWaterMarkTag), 3u);
}

}  // namespace
}  // namespace tv::brio::test
