/*
 * Copies one file without throwing. failIfExists picks copy_options::none, so an existing target
 * makes copy_file fail; otherwise the target is overwritten. A null path or any error gives false.
 */
#include "FileCopy.h"

#include <filesystem>
#include <system_error>

namespace tv::brio {

bool FileCopy::Copy(const char* from, const char* to, bool failIfExists) {
    if (from == nullptr || to == nullptr) {
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy_options options =
        failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(from, to, options, ec) && !ec;
}

}  // namespace tv::brio
