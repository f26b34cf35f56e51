#pragma once

#include <QString>

namespace tivora {

// Why a financing record could not be read from its JSON object. One bad member fails the whole
// record, so the error names the first key that was wrong.
class FinancingRecordError {
public:
    enum class Kind {
        missingKey,      // a required member is absent or null
        typeMismatch,    // a member has another JSON type than its field
        notAWholeNumber, // an integer member is fractional or does not fit 64 bits
    };

    Kind kind = Kind::missingKey;
    QString key;

    QString description() const;

    bool operator==(const FinancingRecordError&) const = default;
};

} // namespace tivora
