#include "financing/FinancingRecordError.h"

#include <QCoreApplication>

namespace tivora {

QString FinancingRecordError::description() const {
    switch (kind) {
    case Kind::MissingKey:
        return QCoreApplication::translate("FinancingRecordError", "No value for key \"%1\".").arg(key);
    case Kind::TypeMismatch:
        return QCoreApplication::translate("FinancingRecordError", "The value of \"%1\" has the wrong type.")
            .arg(key);
    case Kind::NotAWholeNumber:
        return QCoreApplication::translate("FinancingRecordError",
                                           "The value of \"%1\" is not a whole number in range.")
            .arg(key);
    }
    return {};
}

} // namespace tivora
