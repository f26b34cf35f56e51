#pragma once

#include "platform/LoginItemService.h"

#include <QCoreApplication>
#include <QString>

namespace tivora {

// The login item of freedesktop sessions: the desktop entry "com.kelmo.Tivora.desktop" in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart, usually ~/.config/autostart). Enabled means the file
// exists, is of Type=Application, is not Hidden=true (what session managers honour) and its Exec starts
// this program: an entry left behind by a build that was moved or deleted starts nothing of ours, so it
// reads as off and turning the switch on rewrites it.
class XdgAutostart : public LoginItemService {
    Q_DECLARE_TR_FUNCTIONS(tivora::XdgAutostart)

public:
    static inline const QString entryFileName = QStringLiteral("com.kelmo.Tivora.desktop");

    // The running executable and the user's autostart folder.
    XdgAutostart();
    // For tests: an explicit program path (empty: it could not be found) and folder.
    XdgAutostart(QString executablePath, QString autostartFolder);

    std::optional<QString> enable() override;
    std::optional<QString> disable() override;
    bool isEnabled() const override;

    QString entryPath() const;

    // The absolute path of the running executable as the kernel knows it (/proc/self/exe), never from
    // argv[0], the working folder or PATH, which a caller could make point elsewhere. Empty when it is
    // not known.
    static QString runningExecutablePath();
    // The user's autostart folder.
    static QString defaultAutostartFolder();

    // The entry's "Exec" value for `path`: one argument quoted by the Desktop Entry rules (inside
    // double quotes '"', '`', '$' and '\' are backslash-escaped, then the string-value escapes apply
    // and '%' is doubled). Nothing when the path holds a character an entry cannot carry (controls).
    static std::optional<QString> execValue(const QString& path);
    // The program an "Exec" value starts: its first argument after the string-value escapes, the
    // quoting rules and the doubled '%'. Nothing when the value is empty or its quoting is broken.
    static std::optional<QString> execProgram(const QString& value);
    // The whole entry written for `executablePath`.
    static std::optional<QByteArray> entryContents(const QString& executablePath);

private:
    QString m_executablePath;
    QString m_folder;
};

} // namespace tivora
