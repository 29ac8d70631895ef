/*
 * Tests ReplacingFile, which writes new content under another name and puts it in place of the
 * target only on Commit. Plain files, links to an existing file and links to a file not yet there
 * are all followed to their final target. Discard must leave no trace. A device is written
 * directly, and a folder or a missing parent folder is refused with its errno.
 */
#include "common/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/testing/TempFolder.h"

namespace tv {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t Entries(const std::filesystem::path& folder) {
    // Counts folder entries, so a leftover private file would show.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

bool WriteText(const ReplacingFile& file, const std::string& text) {
    // A single raw write on the descriptor; true only when every byte went out in that one call.
    return ::write(file.Fd(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The target keeps what it held until the new file is committed; a discarded one leaves no
// trace. Links are written through, also a link to a file not there yet.
TEST(ReplacingFileTest, TargetChangesOnlyOnCommit) {
    TempFolder folder;
    std::ofstream(folder / "old.txt") << "old";
    std::filesystem::create_symlink("old.txt", folder / "link");
    // The link target is relative and does not exist yet; its folder "sub" is created afterwards.
    std::filesystem::create_symlink("sub/new.txt", folder / "dangling");
    std::filesystem::create_directory(folder / "sub");
    struct Case {
        std::filesystem::path path;
        std::filesystem::path lands;
    };
    for (const Case& c :
         {Case{folder / "old.txt", folder / "old.txt"}, Case{folder / "link", folder / "old.txt"},
          Case{folder / "dangling", folder / "sub" / "new.txt"}}) {
        // A file that does not exist reads as empty, so for the dangling link the content before
        // is "".
        const std::string before = Read(c.lands);
        ReplacingFile discarded;
        ASSERT_TRUE(discarded.Open(c.path.string())) << c.path;
        // The target is the path reached after following links, not the path given.
        EXPECT_EQ(discarded.Target(), c.lands.string());
        ASSERT_TRUE(WriteText(discarded, "half"));
        discarded.Discard();
        EXPECT_EQ(Read(c.lands), before) << c.path;

        ReplacingFile committed;
        ASSERT_TRUE(committed.Open(c.path.string())) << c.path;
        ASSERT_TRUE(WriteText(committed, "new"));
        // Until Commit the target still holds its earlier content.
        EXPECT_EQ(Read(c.lands), before) << c.path;
        ASSERT_TRUE(committed.Commit()) << c.path;
        EXPECT_EQ(Read(c.lands), "new") << c.path;
    }
    // Committing replaced the file behind each link, not the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling"));
    // Four entries: old.txt, link, dangling and sub.
    EXPECT_EQ(Entries(folder.Path()), 4u) << "no private file left";
    EXPECT_EQ(Entries(folder / "sub"), 1u);
}

// A device cannot be replaced: it is written as it is, and a folder is refused.
TEST(ReplacingFileTest, DevicesAreWrittenDirectlyAndFoldersRefused) {
    ReplacingFile device;
    ASSERT_TRUE(device.Open("/dev/null"));
    // A device gets no temporary file; writes go to it directly.
    EXPECT_TRUE(device.TemporaryPath().empty());
    ASSERT_TRUE(WriteText(device, "gone"));
    EXPECT_TRUE(device.Commit());
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    TempFolder folder;
    ReplacingFile directory;
    EXPECT_FALSE(directory.Open(folder.Path().string()));
    // Error() reports the errno value of the failed open.
    EXPECT_EQ(directory.Error(), EISDIR);
    ReplacingFile missing;
    EXPECT_FALSE(missing.Open((folder / "no" / "such.txt").string()));
    EXPECT_EQ(missing.Error(), ENOENT);
}

}  // namespace
}  // namespace tv
