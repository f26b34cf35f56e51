/*
 * Prepares the process environment that Qt, fontconfig and child processes read later. Folder
 * variables are always overwritten, while the platform and font settings yield to non-empty values
 * from the caller. It works through environment variables alone, so it must run before anything
 * reads them.
 */
#include "support/main/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace tivora::test {

void prepareIsolatedHome() {
    // Lives until the process ends; removed on normal exit.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tivora-test-XXXXXX"));
    // Without this folder the tests would work in the user's real home, so the process stops here.
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a temporary home\n");
        std::abort();
    }
    const QString root = home.path();
    const auto setFolder = [&root](const char* variable, const QString& relative) {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
        return path;
    };
    setFolder("HOME", QStringLiteral("home"));
    setFolder("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    setFolder("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    setFolder("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    const QString runtime = setFolder("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // The XDG rules require the runtime folder to be accessible to its owner only (mode 0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A caller who sets xcb, for example, keeps it; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void prepareFonts() {
    const QString config = QStringLiteral(TIVORA_TESTS_DIR "/support/fonts.conf");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && QFile::exists(config)) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    }
}

} // namespace tivora::test
