#pragma once

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace tivora::test {

// The development backend as a child process (the `tivora-devserver` program) on a free loopback port,
// for tests that need it outside the test process. Stopped with SIGTERM when this object goes away.
class DevServerProcess {
public:
    // Starts the program with `arguments` (a free port is added) and waits for its first line.
    explicit DevServerProcess(const QStringList& arguments = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool isRunning() const { return m_baseUrl.isValid(); }
    // "http://127.0.0.1:PORT/"; invalid when the program did not start.
    QUrl baseUrl() const { return m_baseUrl; }
    // Everything the program printed after its first line so far (one line per request).
    QString output();
    // Stops the program and returns its exit code.
    int stop();

private:
    QProcess m_process;
    QUrl m_baseUrl;
    QString m_output;
};

} // namespace tivora::test
