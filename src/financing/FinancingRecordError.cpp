/*
 * Builds a translated message by choosing a sentence from the error's kind. The key replaces %1
 * after translation, so the lookup uses the fixed sentence and not one that varies with the key.
 */
#include "financing/FinancingRecordError.h"

#include <QCoreApplication>

namespace tivora {

QString FinancingRecordError::description() const {
    switch (kind) {
    case Kind::missingKey:
        return QCoreApplication::translate("FinancingRecordError", "No value for key \"%1\".").arg(key);
    case Kind::typeMismatch:
        return QCoreApplication::translate("FinancingRecordError", "The value of \"%1\" has the wrong type.")
            .arg(key);
    case Kind::notAWholeNumber:
        return QCoreApplication::translate("FinancingRecordError",
                                           "The value of \"%1\" is not a whole number in range.")
            .arg(key);
    }
    // No listed kind gets here; the return covers a value outside the enumeration.
    return {};
}

} // namespace tivora
