#pragma once

#include "common/testing/TempFolder.h"

namespace cardtest {

using tv::TempFolder;

}  // namespace cardtest
