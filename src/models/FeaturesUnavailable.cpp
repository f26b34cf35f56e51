/*
 * Supplies the fixed texts of the unavailable-feature error: a description translated on each call
 * and an untranslated name for logs.
 */
#include "models/FeaturesUnavailable.h"

#include <QCoreApplication>

namespace tivora::Features {

QString Unavailable::description() const {
    return QCoreApplication::translate("Features", "Not available in this version.",
                                       "Feature belongs to a later stage");
}

QString Unavailable::name() const {
    return QStringLiteral("Features.Unavailable");
}

} // namespace tivora::Features
