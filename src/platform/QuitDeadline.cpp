#include "platform/QuitDeadline.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <sys/time.h>
#include <unistd.h>

namespace tivora::QuitDeadline {

namespace {

volatile std::sig_atomic_t exitStatus = 0;
// The line the handler writes, made before the deadline starts: the handler may only write it.
std::array<char, 128> line{};
volatile std::sig_atomic_t lineLength = 0;

extern "C" void endNow(int /*signalNumber*/) {
    // Async-signal-safe: one write, then the end.
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), std::size_t(lineLength));
    ::_exit(exitStatus);
}

void setTimer(std::chrono::milliseconds limit) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(limit.count() / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>((limit.count() % 1000) * 1000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

// Lifts the deadline once every exit handler registered after it has run: made before main, it is
// destroyed after every static object made later (Qt's own among them, created on first use), and so
// after the whole teardown that the deadline guards, but before the checks that run at the very end of
// the process (such as the leak sanitizer's), which must not be cut short.
struct LiftAtExit {
    LiftAtExit() = default;
    LiftAtExit(const LiftAtExit&) = delete;
    LiftAtExit& operator=(const LiftAtExit&) = delete;
    ~LiftAtExit() { setTimer(std::chrono::milliseconds(0)); }
};
const LiftAtExit liftAtExit;

} // namespace

void begin(int exitCode, std::chrono::milliseconds limit) {
    // The cache file a refresh is writing is the program's own state: it is finished first.
    WorkerPool::shared().waitForDone();
    const int length =
        std::snprintf(line.data(), line.size(),
                      "Quit: the shutdown had not ended %lld ms after the program's own; ending now\n",
                      static_cast<long long>(limit.count()));
    lineLength = length < 0 ? 0 : std::min<int>(length, int(line.size()) - 1);
    exitStatus = exitCode;
    std::fflush(nullptr);
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    setTimer(limit);
}

} // namespace tivora::QuitDeadline
