// A virtual X display of a chosen size for one test: Xvfb picks a free display number itself,
// so tests running side by side never meet.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

// True on a CI machine (CI=true), where a test that needs Xvfb must fail without it rather than
// skip: the suite would pass with those tests never run.
inline bool XvfbRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// In a test body: ends the test when no virtual display came up, as a failure in CI.
#define END_TEST_WITHOUT_XVFB(why)                                           \
    do {                                                                     \
        if (XvfbRequired()) FAIL() << "no virtual X display in CI: " << why; \
        GTEST_SKIP() << "no virtual X display: " << why;                     \
    } while (0)

class XvfbDisplay {
public:
    XvfbDisplay(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe";
            return;
        }
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            why_ = "Xvfb is not installed (apt-get install xvfb)";
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        name_ = ":" + number;
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Up() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }  // the value for DISPLAY
    const std::string& WhyNot() const { return why_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
};
