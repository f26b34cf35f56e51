#pragma once

#include <QString>

namespace tivora::Features {

// The error of a data source that belongs to a later stage of the product: the screens show its
// description like any other error text.
class Unavailable {
public:
    // Localized "Not available in this version.".
    QString description() const;
    // The error's own name, for log lines ("Features.Unavailable").
    QString name() const;

    bool operator==(const Unavailable&) const = default;
};

} // namespace tivora::Features
