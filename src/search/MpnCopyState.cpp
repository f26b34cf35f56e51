/*
 * Keeps each line's copied MPN in a hash until a single-shot timer removes it or prune drops the
 * line. The changed signal names the line, so a listener can redraw just that one; prune emits
 * nothing.
 */
#include "search/MpnCopyState.h"

#include <QTimer>

namespace tivora {

MpnCopyState::MpnCopyState(QObject* parent)
    : QObject(parent) {}

void MpnCopyState::markCopied(const QString& lineId, const QString& mpn) {
    m_copied.insert(lineId, mpn);
    Q_EMIT changed(lineId);
    // Bound to this object: a list that is gone gets no reset.
    QTimer::singleShot(confirmationTime, this, [this, lineId] {
        // Nothing is removed when prune or an earlier reset got there first, and then no signal
        // goes out.
        if (m_copied.remove(lineId) > 0) {
            Q_EMIT changed(lineId);
        }
    });
}

std::optional<QString> MpnCopyState::copiedMpn(const QString& lineId) const {
    const auto found = m_copied.constFind(lineId);
    if (found == m_copied.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

bool MpnCopyState::isShowingConfirmation(const QString& lineId, const QString& mpn) const {
    const auto found = m_copied.constFind(lineId);
    return found != m_copied.constEnd() && *found == mpn;
}

void MpnCopyState::prune(const std::function<bool(const QString& lineId)>& isPresent) {
    for (auto it = m_copied.begin(); it != m_copied.end();) {
        if (isPresent(it.key())) {
            ++it;
        } else {
            // erase returns the next entry, so this branch must not advance again.
            it = m_copied.erase(it);
        }
    }
}

} // namespace tivora
