/*
 * Maps an address to the file of the loaded object that holds it through dladdr, canonicalised
 * when possible and otherwise the loader's own name; the folder form cuts after the last slash.
 */
#include "common/ModulePath.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace tv {

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : path.string();
}

std::string ModuleFolderOf(const void* address) {
    std::string path = ModulePathOf(address);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace tv
