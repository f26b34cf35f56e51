/*
 * Tests starting the program at login through an XDG autostart entry, from quoting the Exec line
 * to the switch shown to the user. The service writes, reads and removes one file, and the model
 * on top of it holds the switch state and the last error. The file is the only record of being
 * enabled, so tests change it behind the service's back and expect the switch to follow. The
 * fixture keeps everything in a temporary folder, and tests that take away write permission have
 * to give it back for cleanup.
 */
#include "preferences/LaunchAtLoginModel.h"

#include "platform/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

using tivora::LaunchAtLoginModel;
using tivora::XdgAutostart;

namespace {

// An absent or unreadable file reads as empty, so a comparison with expected contents fails
// plainly.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file but does not create its folder, which callers have to do first. The
// bytes are flushed when the file object closes on return.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The Exec value as a desktop-entry reader recovers the program path: string escapes first, then the
// quoting of one argument, then the doubled '%'.
QString unquoteExec(const QString& value) {
    QString unescaped;
    // The file text \\$HOME first becomes \$HOME here and then $HOME below. In the other order,
    // the two backslashes would be taken for one quoted backslash.
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() && value[i + 1] == QLatin1Char('\\')) {
            unescaped += QLatin1Char('\\');
            ++i;
        } else {
            unescaped += value[i];
        }
    }
    EXPECT_TRUE(unescaped.startsWith(QLatin1Char('"')) && unescaped.endsWith(QLatin1Char('"')))
        << value.toStdString();
    QString argument;
    // Starts after the opening quote and stops before the closing one. After a backslash or a
    // first '%', the index moves on and the next character is taken as it stands.
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == QLatin1Char('\\')) {
            ++i;
        } else if (unescaped[i] == QLatin1Char('%')) {
            ++i; // "%%"
        }
        argument += unescaped[i];
    }
    return argument;
}

TEST(XdgAutostartTest, ExecQuotesThePathByTheDesktopEntryRules) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers add up: quoting turns one backslash into two, and the string escape doubles these
    // to four. A '$' needs one backslash from quoting, which becomes two in the file. The ';' and
    // '=' need no escape inside quotes.
    for (const Case& c : {
             Case{"/usr/bin/tivora", R"("/usr/bin/tivora")"},
             Case{"/opt/My Apps/tivora", R"("/opt/My Apps/tivora")"},
             Case{"/opt/100%/tivora", R"("/opt/100%%/tivora")"},
             Case{"/opt/$HOME/`x`/tivora", R"("/opt/\\$HOME/\\`x\\`/tivora")"},
             Case{R"(/opt/"q"/tivora)", R"("/opt/\\"q\\"/tivora")"},
             Case{R"(/opt/back\slash/tivora)", R"("/opt/back\\\\slash/tivora")"},
             Case{"/opt/Göteborg;x=1/tivora", R"("/opt/Göteborg;x=1/tivora")"},
         }) {
        SCOPED_TRACE(c.path);
        const auto exec = XdgAutostart::execValue(QString::fromUtf8(c.path));
        ASSERT_TRUE(exec);
        EXPECT_EQ(*exec, QString::fromUtf8(c.exec));
        // Decoded twice, by the test's own reader and by the production one, so an error shared by
        // execValue and execProgram cannot cancel itself out.
        EXPECT_EQ(unquoteExec(*exec), QString::fromUtf8(c.path));
        EXPECT_EQ(XdgAutostart::execProgram(*exec), QString::fromUtf8(c.path));
    }
    // A line break would end the Exec line and start a key of its own.
    EXPECT_FALSE(XdgAutostart::execValue(QStringLiteral("/opt/x\nHidden=true/tivora")));
    // A tab is refused as well, although it would not end the line.
    EXPECT_FALSE(XdgAutostart::execValue(QStringLiteral("/opt/x\tz/tivora")));
}

class AutostartFixture : public ::testing::Test {
protected:
    // Not created by the fixture: enabling has to make it, and tests that write the entry
    // themselves make it first.
    QString folder() const { return home.path() + QStringLiteral("/config/autostart"); }
    QString entry() const { return folder() + QLatin1Char('/') + XdgAutostart::entryFileName; }

    QTemporaryDir home;
    // The space needs quotes and the '%' needs doubling, so tests that use this path exercise
    // both. No such program exists, so its entry has to be matched by path alone.
    const QString program = QStringLiteral("/opt/Tivora 100%/bin/tivora");
};

TEST_F(AutostartFixture, EnableWritesTheEntryAndDisableRemovesIt) {
    XdgAutostart service(program, folder());
    LaunchAtLoginModel model(service);
    EXPECT_FALSE(model.isEnabled());

    model.setLaunchAtLogin(true);
    EXPECT_TRUE(model.isEnabled());
    EXPECT_FALSE(model.errorMessage());
    // Compared byte for byte, including the order of the keys and the final line break.
    EXPECT_EQ(readAll(entry()), QByteArray("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Tivora\n"
                                           "Exec=\"/opt/Tivora 100%%/bin/tivora\"\n"
                                           "Icon=com.kelmo.Tivora\n"
                                           "Terminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n"));
    // What other desktop tools read from it.
    QSettings reader(entry(), QSettings::IniFormat);
    EXPECT_EQ(reader.value(QStringLiteral("Desktop Entry/Type")).toString(), QStringLiteral("Application"));
    // Written in one piece: no temporary file is left next to it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Enabling again rewrites the same entry.
    model.setLaunchAtLogin(true);
    EXPECT_TRUE(model.isEnabled());

    model.setLaunchAtLogin(false);
    EXPECT_FALSE(model.isEnabled());
    // Turning it off deletes the file rather than marking it as hidden.
    EXPECT_FALSE(QFile::exists(entry()));
    // Disabling what is not there is no error.
    model.setLaunchAtLogin(false);
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(AutostartFixture, StatusIsReadFromTheFileEachTime) {
    XdgAutostart service(program, folder());
    // The service is not asked to enable anything here, so the folder has to be made by hand.
    ASSERT_TRUE(QDir().mkpath(folder()));
    struct Case {
        const char* contents;
        bool enabled;
    };
    // Spaces around '=' and arguments after the program are accepted. Keys count only in the
    // [Desktop Entry] group: the right lines under another group do not enable, and Hidden=true in
    // a later group does not disable. A missing or different Type, or a missing Exec, reads as
    // off.
    for (const Case& c : {
             Case{"[Desktop Entry]\nType=Application\nExec=\"/opt/Tivora 100%%/bin/tivora\"\n", true},
             Case{"[Desktop Entry]\nType = Application\nHidden=false\nExec = \"/opt/Tivora "
                  "100%%/bin/tivora\" %u\n",
                  true},
             Case{"[Desktop Entry]\nType=Application\nHidden=true\nExec=\"/opt/Tivora 100%%/bin/tivora\"\n",
                  false},
             Case{"[Desktop Entry]\nType=Link\nURL=https://example.com/\n", false},
             Case{"[Desktop Entry]\nExec=\"/opt/Tivora 100%%/bin/tivora\"\n", false},
             Case{"[Other Group]\nType=Application\nExec=\"/opt/Tivora 100%%/bin/tivora\"\n", false},
             Case{"[Desktop Entry]\nType=Application\nExec=\"/opt/Tivora 100%%/bin/tivora\"\n"
                  "[Desktop Action x]\nHidden=true\n",
                  true},
             Case{"[Desktop Entry]\nType=Application\n", false},
             Case{"", false},
         }) {
        SCOPED_TRACE(c.contents);
        writeAll(entry(), c.contents);
        // The same service object is used for all contents, so a remembered answer would fail on
        // the next case.
        EXPECT_EQ(service.isEnabled(), c.enabled);
        // A screen opened now starts from the file, not from an earlier reading.
        EXPECT_EQ(LaunchAtLoginModel(service).isEnabled(), c.enabled);
    }
}

TEST_F(AutostartFixture, EntryOfAnotherProgramReadsOffAndIsRewrittenWhenTurnedOn) {
    // The entries a moved or deleted build, or another program, leaves behind.
    ASSERT_TRUE(QDir().mkpath(folder()));
    // These cases need a program that exists, because a symbolic link can be matched only by
    // resolving it.
    QTemporaryDir installed;
    const QString real = installed.filePath(QStringLiteral("tivora"));
    writeAll(real, "#!/bin/sh\n");
    ASSERT_TRUE(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString link = installed.filePath(QStringLiteral("tivora-link"));
    ASSERT_TRUE(QFile::link(real, link));
    struct Case {
        QString exec;
        bool ours;
    };
    // Only the first argument decides, and it has to be the whole path. The link counts as ours
    // because it leads to the same file; "-old" merely starts with the path, and "sh -c" runs
    // another program that receives ours as an argument. An unclosed quote names no program.
    for (const Case& c : {
             Case{QStringLiteral("\"") + real + QStringLiteral("\""), true},
             Case{real + QStringLiteral(" --minimized"), true},
             Case{QStringLiteral("\"") + link + QStringLiteral("\" %u"), true},
             Case{QStringLiteral("/usr/bin/tivora"), false},
             Case{QStringLiteral("\"/opt/old build/tivora\""), false},
             Case{real + QStringLiteral("-old"), false},
             Case{QStringLiteral("sh -c ") + real, false},
             Case{QStringLiteral("\"") + real, false},
             Case{QString(), false},
         }) {
        SCOPED_TRACE(c.exec.toStdString());
        writeAll(entry(), QByteArray("[Desktop Entry]\nType=Application\nExec=") + c.exec.toUtf8() + '\n');
        XdgAutostart service(real, folder());
        LaunchAtLoginModel model(service);
        EXPECT_EQ(model.isEnabled(), c.ours);
        // Turning it on overwrites the entry whatever it held, so even a foreign or broken one
        // ends up naming this program.
        model.setLaunchAtLogin(true);
        EXPECT_TRUE(model.isEnabled());
        const QList<QByteArray> lines = readAll(entry()).split('\n');
        const auto exec = std::find_if(lines.begin(), lines.end(),
                                       [](const QByteArray& line) { return line.startsWith("Exec="); });
        ASSERT_NE(exec, lines.end());
        // Skips the five characters of "Exec=".
        EXPECT_EQ(XdgAutostart::execProgram(QString::fromUtf8(exec->mid(5))), real);
    }
}

TEST(XdgAutostartTest, ExecProgramReadsTheFirstArgument) {
    struct Case {
        const char* exec;
        const char* program; // nullptr: none
    };
    // String escapes are resolved before the arguments are split: "My\sApps" turns into "My Apps"
    // and, unquoted, ends at "/opt/My". Leading spaces are skipped. An unclosed quote, an empty
    // value and one of spaces alone give no program, which is different from an empty name.
    for (const Case& c : {
             Case{"/usr/bin/tivora", "/usr/bin/tivora"},
             Case{"  /usr/bin/tivora %u", "/usr/bin/tivora"},
             Case{R"("/opt/My Apps/tivora" --x)", "/opt/My Apps/tivora"},
             // "\s" is a space, so it separates arguments like one.
             Case{R"(/opt/My\sApps/tivora)", "/opt/My"},
             Case{R"("/opt/100%%/tivora")", "/opt/100%/tivora"},
             Case{R"("/opt/\\$HOME/\\"q\\"/tivora")", R"(/opt/$HOME/"q"/tivora)"},
             Case{R"("/opt/unclosed)", nullptr},
             Case{"", nullptr},
             Case{"   ", nullptr},
         }) {
        SCOPED_TRACE(c.exec);
        const auto program = XdgAutostart::execProgram(QString::fromUtf8(c.exec));
        if (c.program == nullptr) {
            EXPECT_FALSE(program);
        } else {
            ASSERT_TRUE(program);
            EXPECT_EQ(*program, QString::fromUtf8(c.program));
        }
    }
}

TEST_F(AutostartFixture, ServiceReportsEnabledAfterASuccessOnlyWhenTheFileSaysSo) {
    // Another program hides the entry right after it is written: the switch follows the file.
    class HidingService : public XdgAutostart {
    public:
        using XdgAutostart::XdgAutostart;
        // Reports the base class's success although the file now says hidden, so a model that
        // trusted the return value would show the switch as on.
        std::optional<QString> enable() override {
            const auto error = XdgAutostart::enable();
            writeAll(entryPath(), "[Desktop Entry]\nType=Application\nHidden=true\n");
            return error;
        }
    } service(program, folder());
    LaunchAtLoginModel model(service);
    model.setLaunchAtLogin(true);
    EXPECT_FALSE(model.isEnabled());
    // Off and without a message: the write itself did succeed.
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(AutostartFixture, ReadOnlyFolderShowsTheErrorAndTheSwitchStaysOff) {
    // Permissions do not stop root; /proc/self is a folder in which nobody may create files.
    const bool root = geteuid() == 0;
    // Gives root a folder where creating the entry fails too, so the error path is tested for
    // either user.
    const QString readOnly = root ? QStringLiteral("/proc/self") : folder();
    if (!root) {
        ASSERT_TRUE(QDir().mkpath(folder()));
        // Without write permission on the folder, no file can be created in it.
        ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    XdgAutostart service(program, readOnly);
    LaunchAtLoginModel model(service);
    model.setLaunchAtLogin(true);
    EXPECT_FALSE(model.isEnabled());
    ASSERT_TRUE(model.errorMessage());
    // The message has to name the file, so the user can find what is in the way.
    EXPECT_TRUE(model.errorMessage()->contains(service.entryPath())) << model.errorMessage()->toStdString();
    EXPECT_FALSE(QFile::exists(service.entryPath()));
    // The second half restores write permission, which has no counterpart under /proc.
    if (root) {
        return;
    }
    // A later success clears the message.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner));
    model.setLaunchAtLogin(true);
    EXPECT_TRUE(model.isEnabled());
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(AutostartFixture, FolderThatCannotBeMadeIsAnError) {
    // A file where the folder should be.
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/config")));
    // The parent folder exists and a plain file takes the name "autostart", so making the folder
    // fails for root as well.
    writeAll(folder(), "not a folder");
    XdgAutostart service(program, folder());
    LaunchAtLoginModel model(service);
    model.setLaunchAtLogin(true);
    EXPECT_FALSE(model.isEnabled());
    ASSERT_TRUE(model.errorMessage());
    // Names the folder this time, since the failure comes before there is an entry to write.
    EXPECT_TRUE(model.errorMessage()->contains(folder()));
}

TEST_F(AutostartFixture, EntryInAReadOnlyFolderCannotBeRemoved) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root removes files from read-only folders";
    }
    XdgAutostart service(program, folder());
    // The entry has to be written while the folder is still writable. No value returned means
    // success.
    ASSERT_FALSE(service.enable());
    // Deleting a file needs write permission on its folder, not on the file.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    LaunchAtLoginModel model(service);
    model.setLaunchAtLogin(false);
    // The entry is still there, so the switch goes back to on and the error explains why.
    EXPECT_TRUE(model.isEnabled());
    EXPECT_TRUE(model.errorMessage());
    // Restored so that the temporary folder can be deleted with the fixture.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(XdgAutostartTest, UnknownProgramLocationIsAnError) {
    QTemporaryDir home;
    // With an empty path there is nothing to put on the Exec line, so enabling has to fail
    // although the folder is writable.
    XdgAutostart service(QString(), home.path());
    EXPECT_TRUE(service.enable());
    EXPECT_FALSE(service.isEnabled());
}

TEST(XdgAutostartTest, RunningProgramIsFoundThroughTheKernel) {
    const QString path = XdgAutostart::runningExecutablePath();
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    // Both sides are resolved to their final file, so a symbolic link on the way to the test
    // program makes no difference.
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    // The default folder follows the XDG configuration home of the (isolated) test home.
    EXPECT_TRUE(XdgAutostart::defaultAutostartFolder().endsWith(QStringLiteral("/autostart")));
}

} // namespace
