#pragma once

#include <QString>

namespace tivora::AppInfo {

// The version and build number compiled into the program (the project version and TIVORA_BUILD_NUMBER).
inline QString version() {
    return QStringLiteral(TIVORA_VERSION);
}
inline QString buildNumber() {
    return QStringLiteral(TIVORA_BUILD_NUMBER);
}

} // namespace tivora::AppInfo
