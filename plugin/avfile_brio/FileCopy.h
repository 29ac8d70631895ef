#pragma once

namespace tv::brio {

// Copies one file. With failIfExists an existing target makes the copy fail.
class FileCopy {
  public:
    static bool Copy(const char* from, const char* to, bool failIfExists);
};

}  // namespace tv::brio
