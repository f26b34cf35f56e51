#pragma once

#include <QObject>

class QSocketNotifier;

namespace tivora {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so that the program quits the
// normal way (settings and panel size saved) when the session ends or the user presses Ctrl+C. The
// signal handler only writes a byte to a pipe; everything else runs in the event loop.
//
// One per process; create it on the main thread.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tivora
