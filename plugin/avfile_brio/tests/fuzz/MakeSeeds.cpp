// Writes starting inputs for the fuzzers into three folders: small valid recordings (plain,
// protected, without index) and information payloads.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BrioDefaults.h"
#include "TestAviWriter.h"

namespace {

namespace fs = std::filesystem;
using tv::brio::test::TestAviWriter;

// Saves bytes, replacing any file already at path.
void Save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A key frame every 10 frames, and an audio chunk every 5 frames alternating digits 1 and 2 (frame
// 0 gives 1, frame 5 gives 2). An info chunk follows each frame ending in 9: 417 bytes at frames
// 9, 29 and so on, 300 bytes otherwise.
TestAviWriter Recording(int frames) {
    TestAviWriter w;
    for (int i = 0; i < frames; ++i) {
        w.AddVideo(i % 10 == 0, 120);
        if (i % 5 == 0) {
            w.AddAudio(1 + i % 2, 40);
        }
        if (i % 10 == 9) {
            w.AddInfo("$GPRMC,104930.000,A,2232.1000,N,11402.5000,W,10.0,90.0,090115,,,A*00",
                      i % 20 == 9 ? 417 : 300);
        }
    }
    return w;
}

}  // namespace

// Takes the seed root folder as its only argument and returns 2 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    fs::path root = argv[1];
    for (const char* name : {"AviInfo", "InfoConverter", "Reader"}) {
        fs::create_directories(root / name);
    }
    std::vector<std::vector<uint8_t>> files;
    // Four recordings: a plain one, one protected with "1234", one without index and with a
    // 36-byte avih, and one with an INFO list behind movi.
    files.push_back(Recording(40).Build());
    TestAviWriter locked = Recording(30);
    locked.Protect("1234", tv::brio::kDefaultPasswordKey);
    files.push_back(locked.Build());
    TestAviWriter bare = Recording(30);
    bare.withIndex = false;
    // A 36-byte avih is too short for the record header at offset 40.
    bare.avihSize = 36;
    files.push_back(bare.Build());
    TestAviWriter info = Recording(30);
    info.behindMovi.push_back(TestAviWriter::InfoList(300, std::vector<uint8_t>(244, 'i')));
    files.push_back(info.Build());

    // Exactly kOps (16) bytes, placed before each Reader seed.
    const std::vector<uint8_t> ops = {0, 1, 5, 6, 2, 3, 4, 0xff, 8, 0, 12, 6, 5, 3, 0x42, 0x80};
    for (size_t i = 0; i < files.size(); ++i) {
        Save(root / "AviInfo" / ("seed" + std::to_string(i)), files[i]);
        std::vector<uint8_t> withOps = ops;
        withOps.insert(withOps.end(), files[i].begin(), files[i].end());
        Save(root / "Reader" / ("seed" + std::to_string(i)), withOps);
    }
    // Three information texts: a valid fix, a void fix and a third with other fields, saved in
    // payloads of 300, 416 and 417 bytes.
    const char* texts[] = {
        "$GPRMC,104930.000,A,2232.1000,N,11402.5000,W,10.0,90.0,090115,,,A*00",
        "$GPRMC,104930.000,V,,,,,,,090115,,,N*00",
        "$GPRMC,1,A,4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W*6A",
    };
    size_t sizes[] = {300, 416, 417};
    for (size_t i = 0; i < 3; ++i) {
        std::vector<uint8_t> payload(sizes[i], 0);
        std::string text = texts[i];
        std::copy(text.begin(), text.end(), payload.begin());
        Save(root / "InfoConverter" / ("seed" + std::to_string(i)), payload);
    }
    return 0;
}
