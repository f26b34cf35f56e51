#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

// The hover tint of painted rows: the row under the pointer fades its tint in, the one it left fades
// out, each with ease-in-out over `duration`. Rows are named by a key that survives re-sorting (a
// warehouse, a serial number). Time comes from an injected clock, so tests need no waiting; while a
// fade runs, `changed` fires once a frame for the owner to repaint. Main thread only.
class HoverFade : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds duration{150};

    explicit HoverFade(QObject* parent = nullptr);
    HoverFade(Clock clock, QObject* parent = nullptr);

    // The row now under the pointer; none when the pointer left the rows.
    void setHovered(const std::optional<QString>& key);
    const std::optional<QString>& hovered() const { return m_hovered; }
    // How much of its tint the row shows now, 0..1.
    double amount(const QString& key) const;
    bool isFading() const;
    // Drops every tint at once (the rows were replaced).
    void reset();

Q_SIGNALS:
    void changed();

private:
    struct Fade {
        double from = 0;
        double to = 0;
        std::chrono::milliseconds start{0};
    };
    double amountOf(const Fade& fade) const;
    void startFrames();

    Clock m_clock;
    std::optional<QString> m_hovered;
    QHash<QString, Fade> m_fades;
    QTimer m_frames;
};

} // namespace tivora
