/*
 * Keeps one fade record per row key and works out a row's tint from the clock when asked, so no
 * tint is stored frame by frame. A change in setHovered starts the records and the timer; the
 * timer only announces repaints and clears out finished records.
 */
#include "ui/HoverFade.h"

#include <algorithm>
#include <iterator>

namespace tivora {

namespace {

double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
}

std::chrono::milliseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

HoverFade::HoverFade(QObject* parent)
    : HoverFade(&steadyNow, parent) {}

HoverFade::HoverFade(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock)) {
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // The tick that finds the fades over still emits the signal below, so the last repaint
        // shows the end values.
        if (!isFading()) {
            m_frames.stop();
            // Rows whose tint has gone need no record.
            for (auto it = m_fades.begin(); it != m_fades.end();) {
                it = it->to == 0 ? m_fades.erase(it) : std::next(it);
            }
        }
        Q_EMIT changed();
    });
}

double HoverFade::amountOf(const Fade& fade) const {
    const double t =
        std::clamp(double((m_clock() - fade.start).count()) / double(duration.count()), 0.0, 1.0);
    return fade.from + (fade.to - fade.from) * easeInOut(t);
}

double HoverFade::amount(const QString& key) const {
    const auto found = m_fades.constFind(key);
    return found == m_fades.constEnd() ? 0 : amountOf(*found);
}

bool HoverFade::isFading() const {
    const auto now = m_clock();
    return std::any_of(m_fades.cbegin(), m_fades.cend(),
                       [now](const Fade& fade) { return now - fade.start < duration; });
}

void HoverFade::setHovered(const std::optional<QString>& key) {
    if (key == m_hovered) {
        return;
    }
    const auto now = m_clock();
    if (m_hovered) {
        // Starting from the amount shown now keeps a reversal smooth: a row left 75 ms into its
        // fade-in stands at 0.5 and fades from there to 0, with no jump to 1 first.
        m_fades[*m_hovered] = Fade{amount(*m_hovered), 0, now};
    }
    if (key) {
        m_fades[*key] = Fade{amount(*key), 1, now};
    }
    m_hovered = key;
    startFrames();
    Q_EMIT changed();
}

void HoverFade::reset() {
    m_hovered.reset();
    m_fades.clear();
    m_frames.stop();
    Q_EMIT changed();
}

void HoverFade::startFrames() {
    if (!m_frames.isActive()) {
        m_frames.start();
    }
}

} // namespace tivora
