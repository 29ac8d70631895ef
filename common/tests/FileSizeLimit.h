#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tv::test {

// While the object lives, files of this process may grow to at most `bytes`: a write past that
// fails with EFBIG instead of raising SIGXFSZ. The earlier limit and handler come back with its
// end, also when an assertion leaves the test early.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) {
            return;
        }
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        if (set_) {
            setrlimit(RLIMIT_FSIZE, &previous_);
        }
        if (handler_ != SIG_ERR) {
            std::signal(SIGXFSZ, handler_);
        }
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return set_; }

  private:
    rlimit previous_{};
    void (*handler_)(int) = SIG_ERR;
    bool set_ = false;
};

}  // namespace tv::test
