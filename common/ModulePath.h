#pragma once

#include <string>

namespace tv {

// Full path of the shared object (or program) that contains address; empty when unknown.
std::string ModulePathOf(const void* address);
// Its folder, with a trailing '/'.
std::string ModuleFolderOf(const void* address);

}  // namespace tv
