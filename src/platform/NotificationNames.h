/*
 * Defines the strings that observers register under and posters send; `NotificationCenter` matches
 * them by exact, case-sensitive equality. The variables are inline, so the source files that
 * include them share one object per name.
 */
#pragma once

#include <QString>

// The names of the notifications the screens and services exchange through NotificationCenter. Every
// poster and observer uses these constants, so a name is spelled once.
namespace tivora::NotificationNames {

// Each value must stay distinct, since two constants with equal text would reach each other's
// observers.
inline const QString performSearch = QStringLiteral("PerformSearch");
inline const QString userSettingsChanged = QStringLiteral("UserSettingsChanged");
inline const QString togglePopover = QStringLiteral("togglePopover");
inline const QString showWindowWithoutActivation = QStringLiteral("showWindowWithoutActivation");
inline const QString sessionRejected = QStringLiteral("SessionRejected");
inline const QString userSignedOut = QStringLiteral("UserSignedOut");
inline const QString loginStateChanged = QStringLiteral("LoginStateChanged");
inline const QString showLoginSuccessPopover = QStringLiteral("ShowLoginSuccessPopover");
// The text does not follow from the constant's name: here `Url` is spelled `URL`, and
// `performSearch` differs in its first letter, so a string compared with one of these must copy
// the value.
inline const QString handleCustomUrl = QStringLiteral("HandleCustomURL");
inline const QString catalogDidChange = QStringLiteral("CatalogDidChange");
inline const QString catalogStatusDidChange = QStringLiteral("CatalogStatusDidChange");
inline const QString showStockDetails = QStringLiteral("ShowStockDetails");
inline const QString showPreferences = QStringLiteral("ShowPreferences");
inline const QString resignTextFieldFocus = QStringLiteral("ResignTextFieldFocus");
inline const QString exportProducts = QStringLiteral("exportProducts");
inline const QString authenticationSessionStarting = QStringLiteral("AuthenticationSessionStarting");

} // namespace tivora::NotificationNames
