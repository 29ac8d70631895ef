// The recorder-sim program, as a demonstration runs it: two processes on one loopback port.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/UniqueFd.h"
#include "scoutlink.h"
#include "scoutlink/tests/SearchCollector.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// One recorder-sim process with its standard output on a pipe; ended with SIGTERM.
class SimProcess {
  public:
    SimProcess(const std::vector<std::string>& args) {
        int fds[2];
        // O_CLOEXEC keeps both pipe ends out of the child; only the dup2 copy on standard output,
        // which has that flag cleared, reaches the program.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        UniqueFd readEnd(fds[0]);
        UniqueFd writeEnd(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
        // argv[0] is the program path; the strings in all stay alive through posix_spawn, which
        // reads their data() pointers, and the list ends with nullptr.
        std::vector<std::string> all = {RECORDER_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // A failed spawn leaves pid_ at -1, so End returns -1 without signalling anything.
        if (posix_spawn(&pid_, RECORDER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent keeps only the read end of the pipe.
        output_ = std::move(readEnd);
    }
    ~SimProcess() { End(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The first line the program prints, within timeout.
    std::optional<std::string> FirstLine(std::chrono::milliseconds timeout) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd fd{output_.Get(), POLLIN, 0};
            // Polls in 100 ms slices so the deadline is checked even while the program stays
            // silent.
            if (poll(&fd, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            // One byte at a time, so nothing past the first newline is consumed; end of file or an
            // error gives nullopt.
            if (read(output_.Get(), &c, 1) != 1) {
                return std::nullopt;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return std::nullopt;
    }

    // SIGTERM, then the exit status within a bounded wait; -1 when it did not end.
    int End() {
        // Nothing to end when the spawn failed or the process was already reaped.
        if (pid_ <= 0) {
            return -1;
        }
        kill(pid_, SIGTERM);
        // Waits up to 100 × 50 ms, five seconds, before SIGKILL. Death by a signal also returns
        // -1, so 0 means the program exited by itself after SIGTERM.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }

  private:
    pid_t pid_ = -1;
    UniqueFd output_;
};

// Takes the number after the last colon, so a line ending in ":40123" gives 40123; a line with no
// colon gives nullopt.
std::optional<int> PortOf(const std::string& line) {
    size_t colon = line.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(line.substr(colon + 1));
}

TEST(RecorderSimTool, TwoProcessesAnswerOneSearch) {
    // Port 0 lets the first process pick a port, which is read back from its first line and handed
    // to the second.
    SimProcess first({"--port", "0", "--name", "Depot 1", "--ip", "127.0.0.4"});
    std::optional<std::string> line = first.FirstLine(5s);
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("\"Depot 1\" 127.0.0.4"), std::string::npos) << *line;
    std::optional<int> port = PortOf(*line);
    ASSERT_TRUE(port && *port > 0) << *line;

    SimProcess second({"--port", std::to_string(*port), "--name", "Depot 2", "--ip", "127.0.0.5"});
    ASSERT_TRUE(second.FirstLine(5s));

    SearchCollector collector;
    ASSERT_EQ(SCOUTLINK_StartSearchDevice(*port), 0);
    ASSERT_TRUE(collector.WaitEnd());
    std::set<std::string> found;
    for (const SearchCollector::Report& report : collector.Reports()) {
        // Negative statuses, such as the end report, carry no recorder and are skipped.
        if (report.status >= 0) {
            found.insert(report.name + "@" + report.ip);
        }
    }
    EXPECT_EQ(found, (std::set<std::string>{"Depot 1@127.0.0.4", "Depot 2@127.0.0.5"}));
    EXPECT_EQ(first.End(), 0);
    EXPECT_EQ(second.End(), 0);
}

TEST(RecorderSimTool, RefusesAnAddressOutsideLoopback) {
    // An address outside loopback makes the program print nothing and exit with 1.
    SimProcess sim({"--port", "0", "--ip", "192.168.1.20"});
    EXPECT_FALSE(sim.FirstLine(3s));
    // It has already ended with an error; End reaps it.
    EXPECT_EQ(sim.End(), 1);
}

}  // namespace
}  // namespace tv
