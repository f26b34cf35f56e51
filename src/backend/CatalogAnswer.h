#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tivora::Backend {

// What a catalogue request brought: either the copy named by the entity tag is still current, or a
// whole new catalogue (raw bytes, not yet decoded).
struct CatalogAnswer {
    enum class Kind { unchanged, updated };

    Kind kind = Kind::unchanged;
    // Updated only: the body exactly as received.
    QByteArray data;
    // Updated only: the "ETag" header, none when missing.
    std::optional<QString> etag;
    // When the backend last confirmed its catalogue source; none when missing or unreadable.
    std::optional<QDateTime> checked;
    // Whether the backend's catalogue source is healthy.
    bool ok = true;

    static CatalogAnswer unchanged(std::optional<QDateTime> checked, bool ok) {
        return {Kind::unchanged, {}, std::nullopt, std::move(checked), ok};
    }
    static CatalogAnswer updated(QByteArray data, std::optional<QString> etag,
                                 std::optional<QDateTime> checked, bool ok) {
        return {Kind::updated, std::move(data), std::move(etag), std::move(checked), ok};
    }

    bool isUpdated() const { return kind == Kind::updated; }
};

} // namespace tivora::Backend
