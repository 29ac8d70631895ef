#pragma once

#include "cli/ExitCode.h"

namespace tarnctl {

// The codes every program of the tree shares.
using cli::kExitInterrupted;
using cli::kExitOk;
using cli::kExitUnreadable;
using cli::kExitUsage;
using cli::kExitWrongPassword;

}  // namespace tarnctl
