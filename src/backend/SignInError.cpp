/*
 * Turns the kind of a failed sign-in into text for the user: translated here for two kinds, the
 * stored description for the others.
 */
#include "backend/SignInError.h"

#include <QCoreApplication>

namespace tivora {

QString SignInError::localizedDescription() const {
    switch (m_kind) {
    case Kind::cancelled:
        //: User closed the sign-in sheet
        return QCoreApplication::translate("AuthManager", "Sign-in was cancelled.");
    case Kind::badCallback:
        //: Bad sign-in callback
        return QCoreApplication::translate("AuthManager",
                                           "The sign-in page sent an answer the app could not use.");
    case Kind::sheet:
    case Kind::exchange:
        return m_description;
    }
    // Reached only by a value outside the enumeration.
    return m_description;
}

} // namespace tivora
