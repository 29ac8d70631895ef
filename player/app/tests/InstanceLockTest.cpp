/*
 * Checks InstanceLock: its file name in a runtime folder or in the temporary folder, that the file
 * is held only while a lock object lives, that a second lock beside the first still succeeds, that
 * the file is owner-only, and that a folder that does not exist gives no lock.
 */
#include "player/app/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "AppTestFiles.h"

namespace tv {
namespace {

TEST(InstanceLockTest, HeldWhileThePlayerRuns) {
    AppRoot root;
    QString runtime = root.Root() + "run";
    QDir().mkpath(runtime);
    QString path = InstanceLock::LockPath(runtime);
    EXPECT_EQ(path, runtime + "/Tarnlock_C60D1D93-DC72-4C6D-9B2C-AB50A5CF9886");
    EXPECT_FALSE(InstanceLock::IsHeld(path));
    {
        InstanceLock first(runtime);
        ASSERT_TRUE(first.Locked());
        EXPECT_TRUE(InstanceLock::IsHeld(path));
        // A second player may start beside the first.
        InstanceLock second(runtime);
        // A second lock in the same folder also reports Locked.
        EXPECT_TRUE(second.Locked());

        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared: read and write for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // Both locks ended with the block, so the file is no longer held.
    EXPECT_FALSE(InstanceLock::IsHeld(path));
}

TEST(InstanceLockTest, WithoutARuntimeFolderTheTemporaryFolderHoldsAPerUserLock) {
    QString path = InstanceLock::LockPath(QString());
    // The temporary-folder name ends in a dash and the user id, so each user gets a lock of their
    // own.
    EXPECT_EQ(path, QDir::tempPath() + "/Tarnlock_C60D1D93-DC72-4C6D-9B2C-AB50A5CF9886-" +
                        QString::number(::getuid()));
}

TEST(InstanceLockTest, AnUnusableFolderLocksNothing) {
    AppRoot root;
    InstanceLock lock(root.Root() + "no/such/folder");
    EXPECT_FALSE(lock.Locked());
}

}  // namespace
}  // namespace tv
