#pragma once

#include "avfile_records.h"

namespace tv {

// The saved password as the library's password list: a copy of the 40-byte block, wiped when
// it goes.
class PasswordList {
  public:
    PasswordList(const char* password, int count);
    ~PasswordList();
    PasswordList(const PasswordList&) = delete;
    PasswordList& operator=(const PasswordList&) = delete;

    PasswordEntry* Entries() { return count_ > 0 ? &entry_ : nullptr; }
    int Count() const { return count_; }

  private:
    PasswordEntry entry_{};
    int count_ = 0;
};

}  // namespace tv
