#pragma once

#include "platform/ClickMonitor.h"

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace tivora {

// Presses seen through the X input extension: raw button presses selected on the root window arrive
// for clicks everywhere, whichever window has the pointer. They are read on a private connection to
// the X server, so the selections Qt makes on its own connection stay untouched.
//
// Raw events carry no position, so the pointer is queried when one arrives; the same query names the
// top-level window under the pointer, which tells presses over adopted windows apart.
class X11ClickMonitor : public ClickMonitor {
    Q_OBJECT
public:
    // Null when no X server answers on `display` ($DISPLAY when empty) or it lacks input extension 2.0.
    static std::unique_ptr<X11ClickMonitor> connect(const QByteArray& display = {},
                                                    QObject* parent = nullptr);
    ~X11ClickMonitor() override;

    bool canMonitor() const override { return true; }

private:
    struct Connection;
    X11ClickMonitor(std::unique_ptr<Connection> connection, QObject* parent);
    void readEvents();
    std::uint32_t topLevelOf(std::uint32_t window) const;
    bool isAdoptedTopLevel(std::uint32_t underPointer) const;

    std::unique_ptr<Connection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tivora
