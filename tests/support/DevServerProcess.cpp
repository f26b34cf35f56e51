/*
 * Launches the server program and learns its address from the first line it prints. That URL
 * doubles as the success flag: each early return leaves it invalid. Output after that line gathers
 * in one string, and stopping collects the rest.
 */
#include "support/DevServerProcess.h"

#include <QRegularExpression>
#include <csignal>

namespace tivora::test {

DevServerProcess::DevServerProcess(const QStringList& arguments) {
#ifdef TIVORA_DEVSERVER_PATH
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setProgram(QStringLiteral(TIVORA_DEVSERVER_PATH));
    m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    m_process.start();
    if (!m_process.waitForStarted(10'000)) {
        return;
    }
    static const QRegularExpression firstLine(QStringLiteral("^Listening on (http://127\\.0\\.0\\.1:\\d+/)"));
    // A read may bring only part of a line, so this loops until a whole one is buffered; the 10
    // seconds apply to each wait, not to the total.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10'000)) {
            return;
        }
    }
    const QRegularExpressionMatch match = firstLine.match(QString::fromUtf8(m_process.readLine()));
    if (match.hasMatch()) {
        m_baseUrl = QUrl(match.captured(1));
    }
#else
    Q_UNUSED(arguments);
#endif
}

DevServerProcess::~DevServerProcess() {
    stop();
}

QString DevServerProcess::output() {
    // Reading drains the process buffer, so new text is appended to keep what earlier calls
    // returned.
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_output;
}

int DevServerProcess::stop() {
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10'000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        output();
    }
    // A process ended by a signal it did not handle has no meaningful exit code, hence -1.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace tivora::test
