#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace tivora {

// The "Copied" confirmations of the result list's MPN cells. Each product line keeps the MPN it last
// copied, keyed by the line's identity, so a rebuilt list whose lines have new identities starts afresh
// (prune) while a line that stays keeps its confirmation. A confirmation ends confirmationTime after it
// appeared: the reset clears the line's value without looking at it. Main thread only.
class MpnCopyState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds confirmationTime{1000};

    explicit MpnCopyState(QObject* parent = nullptr);

    // The line showed `mpn` and it was copied: the line shows the confirmation until the reset.
    void markCopied(const QString& lineId, const QString& mpn);
    // The MPN whose confirmation the line shows, if any.
    std::optional<QString> copiedMpn(const QString& lineId) const;
    // The line shows "Copied" in place of `mpn` (and its click does nothing meanwhile).
    bool isShowingConfirmation(const QString& lineId, const QString& mpn) const;

    // Forgets the lines for which `isPresent` is false (called after the list is rebuilt).
    void prune(const std::function<bool(const QString& lineId)>& isPresent);
    bool isEmpty() const { return m_copied.isEmpty(); }

Q_SIGNALS:
    // A line's confirmation appeared or ended.
    void changed(const QString& lineId);

private:
    QHash<QString, QString> m_copied;
};

} // namespace tivora
