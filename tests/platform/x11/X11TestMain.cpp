// Runs the X11 tests against an X server of their own: a fresh Xvfb, whose display number it reports
// itself (other processes on the machine may hold fixed numbers), with Qt on its xcb platform.
#include "support/main/TestEnvironment.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Xvfb {
    pid_t pid = -1;
    std::string display;
};

// Xvfb writes the number it picked to the inherited pipe end, followed by a newline; reading it
// also waits until the server has chosen a display.
Xvfb startXvfb() {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    Xvfb server;
    server.pid = fork();
    if (server.pid == 0) {
        close(fds[0]);
        // The descriptor keeps its number across exec, so Xvfb can be given it as text.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        std::perror("Xvfb");
        // _exit skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // With its own write end still open, the parent would never see end of file if Xvfb died
    // early, and the read below would hang.
    close(fds[1]);
    char buffer[32] = {};
    std::size_t length = 0;
    // Stops at the newline, end of file or 31 characters: "99\n" leaves length 2 and gives ":99".
    while (length < sizeof(buffer) - 1) {
        const ssize_t n = read(fds[0], buffer + length, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || buffer[length] == '\n') {
            break;
        }
        ++length;
    }
    close(fds[0]);
    if (length == 0) {
        std::fprintf(stderr, "Xvfb did not report a display\n");
        std::exit(1);
    }
    server.display = ":" + std::string(buffer, length);
    return server;
}

} // namespace

int main(int argc, char** argv) {
    tivora::test::prepareIsolatedHome();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing needs no display, so no server is started for it.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    const Xvfb server = startXvfb();
    qputenv("DISPLAY", QByteArray::fromStdString(server.display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 1;
    {
        // The inner scope closes Qt's connection before the server is killed.
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    return result;
}
