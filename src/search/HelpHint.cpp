/*
 * Derives everything the help button draws from one stored start time and the injected clock.
 * checkHelpHint records the start, and the const getters work out pulse, ending and tint from the
 * time elapsed since then. No timer runs here and no signal marks the pulse's progress or end, so
 * a view has to poll while isPulseVisible is true. showHelp stores the seen key but leaves a
 * running pulse alone.
 */
#include "search/HelpHint.h"

#include "platform/UserDefaults.h"

#include <QString>
#include <cmath>

namespace tivora {

const char* const HelpHint::seenKey = "hasSeenHelpButton";

namespace {

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

HelpHint::Clock HelpHint::steadyClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

HelpHint::HelpHint(UserDefaults& defaults, Clock clock, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(std::move(clock)) {}

void HelpHint::checkHelpHint() {
    m_hasSeenHelp = m_defaults.value(QString::fromLatin1(seenKey)).toBool();
    // The 350 ms ending does not count as running: a footer that appears 10 200 ms after the start
    // begins a new pulse.
    if (!m_hasSeenHelp && !isAnimatingHelp()) {
        m_pulseStarted = true;
        m_pulseStart = m_clock();
    }
    Q_EMIT changed();
}

void HelpHint::showHelp() {
    m_showHelpPopover = true;
    m_hasSeenHelp = true;
    m_defaults.setValue(QString::fromLatin1(seenKey), true);
    Q_EMIT changed();
}

void HelpHint::closeHelp() {
    if (m_showHelpPopover) {
        m_showHelpPopover = false;
        Q_EMIT changed();
    }
}

bool HelpHint::isAnimatingHelp() const {
    if (!m_pulseStarted) {
        return false;
    }
    const auto elapsed = m_clock() - m_pulseStart;
    // At exactly 10 000 ms this turns false and endingProgress starts at 0, so accentAmount stays
    // at 1 with no gap between them.
    return elapsed >= std::chrono::milliseconds(0) && elapsed < pulseDuration;
}

std::optional<double> HelpHint::endingProgress() const {
    if (!m_pulseStarted) {
        return std::nullopt;
    }
    const auto sinceEnd = m_clock() - m_pulseStart - pulseDuration;
    if (sinceEnd < std::chrono::milliseconds(0) || sinceEnd >= endDuration) {
        return std::nullopt;
    }
    return double(sinceEnd.count()) / double(endDuration.count());
}

bool HelpHint::isPulseVisible() const {
    return isAnimatingHelp() || endingProgress().has_value();
}

double HelpHint::accentAmount() const {
    if (isAnimatingHelp()) {
        return 1;
    }
    const auto ending = endingProgress();
    // Halfway through the ending, at 175 ms, the eased value is 0.5 and the tint is 0.5.
    return ending ? 1 - easeInOut(*ending) : 0;
}

double HelpHint::pulseProgress() const {
    if (!isAnimatingHelp()) {
        // The held circle eases away with the tint.
        return accentAmount();
    }
    const auto elapsed = m_clock() - m_pulseStart;
    if (elapsed >= passDuration * passes) {
        return 1; // the last pass ends at full size and is held until the pulse ends
    }
    const auto pass = elapsed / passDuration;
    const double t = double((elapsed % passDuration).count()) / double(passDuration.count());
    const double eased = easeInOut(t);
    // Odd passes run backwards: 1 250 ms is pass 1 with t 0.25, eased 0.125, result 0.875.
    // `passes` must stay odd, or the last pass would end at 0 and jump to the held 1.
    return pass % 2 == 0 ? eased : 1 - eased;
}

} // namespace tivora
