#pragma once

#include "cli/Arguments.h"

namespace tarnctl {

using cli::Arguments;

}  // namespace tarnctl
