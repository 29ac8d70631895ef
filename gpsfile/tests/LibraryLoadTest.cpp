// The library as a program loads it at run time, in a process of its own.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Loads the library, uses it, and leaves the process the ordinary way; the exit status of the
// child, or -1 when it died of a signal.
int LoadUseAndExit(bool unloadFirst) {
    pid_t child = ::fork();
    if (child == 0) {
        void* library = ::dlopen(WAYPOINT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            ::_exit(10);
        }
        using InitializeFn = int (*)();
        auto initialize =
            reinterpret_cast<InitializeFn>(::dlsym(library, "GPSSAVEFILE_Initialize"));
        if (initialize == nullptr || initialize() != 0) {
            ::_exit(11);
        }
        if (unloadFirst && ::dlclose(library) != 0) {
            ::_exit(12);
        }
        std::exit(0);  // runs the exit handlers and the library's finalisers
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryLoad, ProcessExitsCleanlyWithTheLibraryLoaded) {
    EXPECT_EQ(LoadUseAndExit(false), 0);
}

TEST(LibraryLoad, UnloadsCleanly) {
    EXPECT_EQ(LoadUseAndExit(true), 0);
}

}  // namespace
