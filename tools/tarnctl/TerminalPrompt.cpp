#include "TerminalPrompt.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace tarnctl {

namespace {

// Echo, line editing and signals off for as long as the object lives. Signals stay off so that
// Ctrl-C arrives as a byte and the settings are always put back.
class RawMode {
  public:
    explicit RawMode(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) {
            return;
        }
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        active_ = ::tcsetattr(fd_, TCSAFLUSH, &raw) == 0;
    }
    ~RawMode() {
        if (active_) {
            ::tcsetattr(fd_, TCSANOW, &saved_);
        }
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    bool Active() const { return active_; }
    const termios& Saved() const { return saved_; }

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

bool TerminalPrompt::Available(int fd) {
    return ::isatty(fd) != 0;
}

std::optional<std::string> TerminalPrompt::ReadHidden(int fd, const std::string& prompt) {
    std::optional<std::string> line;
    {
        // Echo goes off before the prompt shows, so nothing typed after it is echoed.
        const RawMode raw(fd);
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        if (raw.Active()) {
            const cc_t interrupt = raw.Saved().c_cc[VINTR];
            const cc_t end = raw.Saved().c_cc[VEOF];
            const cc_t erase = raw.Saved().c_cc[VERASE];
            std::string typed;
            char c = 0;
            while (::read(fd, &c, 1) == 1) {
                const auto byte = static_cast<cc_t>(c);
                if (c == '\n' || c == '\r') {
                    line = typed;
                    break;
                }
                if (byte == interrupt || (byte == end && typed.empty())) {
                    break;
                }
                if (byte == end) {
                    line = typed;
                    break;
                }
                if (byte == erase || c == '\b' || c == '\x7f') {
                    // A whole character goes, with the continuation bytes of its UTF-8 form.
                    while (!typed.empty() &&
                           (static_cast<unsigned char>(typed.back()) & 0xc0) == 0x80) {
                        typed.pop_back();
                    }
                    if (!typed.empty()) {
                        typed.pop_back();
                    }
                    continue;
                }
                typed.push_back(c);
            }
        }
    }
    std::fputc('\n', stderr);
    return line;
}

}  // namespace tarnctl
