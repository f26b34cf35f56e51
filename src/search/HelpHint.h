#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

class UserDefaults;

// The footer help button's hint: until the user has opened the help once ("hasSeenHelpButton"), every
// display of the footer pulses the button for 10 s (five 1 s ease-in-out passes, each reversing the
// last, then held) and tints its symbol. Time comes from an injected monotonic clock, so the pulse is a
// pure function of it and tests need no waiting. Main thread only.
class HelpHint : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;
    // A steady clock for the running program.
    static Clock steadyClock();

    HelpHint(UserDefaults& defaults, Clock clock, QObject* parent = nullptr);

    // The footer's appear action: re-reads the key and starts the pulse when the help was never seen.
    // A pulse already running goes on until its own end.
    void checkHelpHint();
    // The help button's click: the popover opens and the help counts as seen for good.
    void showHelp();
    void closeHelp();

    bool hasSeenHelp() const { return m_hasSeenHelp; }
    bool showHelpPopover() const { return m_showHelpPopover; }
    // The pulse runs (and the symbol takes the accent colour) for 10 s after it started.
    bool isAnimatingHelp() const;
    // The circle's progress 0..1 (scale 0.8 -> 1.1, opacity 0 -> 1 behind the button). When the pulse
    // ends it does not vanish: it eases back to 0 over `endDuration`, the default animation.
    double pulseProgress() const;
    // How far the symbol is tinted towards the accent colour, 0..1: 1 while the pulse runs, easing
    // back to 0 with the circle.
    double accentAmount() const;
    // Whether anything of the pulse is still to be drawn (the pulse or its ending).
    bool isPulseVisible() const;

    static constexpr std::chrono::milliseconds pulseDuration{10'000};
    static constexpr std::chrono::milliseconds endDuration{350};
    static constexpr std::chrono::milliseconds passDuration{1'000};
    static constexpr int passes = 5;
    static const char* const seenKey; // "hasSeenHelpButton"

Q_SIGNALS:
    void changed();

private:
    // 0..1 through the ending after `pulseDuration`; nothing outside it.
    std::optional<double> endingProgress() const;

    UserDefaults& m_defaults;
    Clock m_clock;
    bool m_hasSeenHelp = false;
    bool m_showHelpPopover = false;
    bool m_pulseStarted = false;
    std::chrono::milliseconds m_pulseStart{0};
};

} // namespace tivora
