#pragma once

namespace cli {

// The exit codes of every program of the tree.
enum ExitCode : int {
    kExitOk = 0,
    kExitUnreadable = 1,     // unreadable input, or the work failed
    kExitWrongPassword = 2,  // a protected recording and no password or a wrong one
    kExitUsage = 3,          // the command line itself is wrong
    kExitInterrupted = 130,  // stopped by Ctrl-C (128 + SIGINT, as shells report it)
};

}  // namespace cli
