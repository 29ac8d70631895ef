#pragma once

#include <cstdio>
#include <memory>

namespace tv {

struct FileCloser {
    void operator()(FILE* file) const {
        // Closing after a failed write is reported by whoever flushed; here it only frees.
        (void)std::fclose(file);  // NOLINT(cppcoreguidelines-owning-memory)
    }
};

// An open C stream, closed with its owner. To learn whether the last flush worked, close it
// yourself: std::fclose(file.release()).
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace tv
