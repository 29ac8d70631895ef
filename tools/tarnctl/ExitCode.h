#pragma once

namespace tarnctl {

// Exit codes of every command.
enum ExitCode : int {
    kExitOk = 0,
    kExitUnreadable = 1,     // the input is missing or not something the plug-in can read
    kExitWrongPassword = 2,  // a protected recording and a password that does not open it
    kExitUsage = 3,          // the command line itself is wrong
};

}  // namespace tarnctl
