/*
 * Turns starting at login on and off by writing or deleting one desktop entry, and reads that
 * entry back to tell the current state. enable() builds the text through entryContents() and
 * execValue(); isEnabled() parses the file and undoes the quoting with execProgram() before
 * comparing programs. The two Exec functions are inverses, so a change to the escaping in one must
 * be matched in the other, or an entry just written would read as off. No state is cached: each
 * call goes to the file system.
 */
#include "platform/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tivora {

namespace {

// Whether `program`, as an entry names it, is the file at `executablePath`. A bare name is looked up
// in PATH the way the session manager would; links are followed on both sides.
bool namesExecutable(const QString& program, const QString& executablePath) {
    if (executablePath.isEmpty()) {
        return false;
    }
    const QString resolved =
        QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty()) {
        return false;
    }
    // canonicalFilePath() is empty for a file that does not exist. Only when both files exist are
    // their real locations compared, so a link to the program counts as the program; otherwise the
    // cleaned path texts decide.
    const QString canonicalProgram = QFileInfo(resolved).canonicalFilePath();
    const QString canonicalExecutable = QFileInfo(executablePath).canonicalFilePath();
    if (!canonicalProgram.isEmpty() && !canonicalExecutable.isEmpty()) {
        return canonicalProgram == canonicalExecutable;
    }
    return QDir::cleanPath(resolved) == QDir::cleanPath(executablePath);
}

} // namespace

XdgAutostart::XdgAutostart()
    : XdgAutostart(runningExecutablePath(), defaultAutostartFolder()) {}

XdgAutostart::XdgAutostart(QString executablePath, QString autostartFolder)
    : m_executablePath(std::move(executablePath))
    , m_folder(std::move(autostartFolder)) {}

QString XdgAutostart::entryPath() const {
    return m_folder + QLatin1Char('/') + entryFileName;
}

QString XdgAutostart::runningExecutablePath() {
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // A program replaced on disk while it runs reads "... (deleted)": that path starts nothing.
    if (target.isEmpty() || !QFileInfo(target).isAbsolute() || !QFileInfo(target).isExecutable()) {
        return {};
    }
    return target;
}

QString XdgAutostart::defaultAutostartFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// Works in two passes. For /opt/a$b the loop yields "/opt/a\$b" and the final replacement
// "/opt/a\\$b", quotes included. One backslash in the path becomes two in the loop and four in the
// file.
std::optional<QString> XdgAutostart::execValue(const QString& path) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            return std::nullopt;
        }
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '%':
            // Field codes start with '%'; a literal one is doubled.
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    // The string-value escape rule runs first when the entry is read, so every backslash of the quoted
    // form is written twice.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

// Undoes execValue() in reverse order: string escapes, then quoting, then doubled percent signs.
// Swapping the first two would misread the backslashes, since "\\$" has to become "\$" before the
// quoting rule can reduce it to "$".
std::optional<QString> XdgAutostart::execProgram(const QString& value) {
    // String-value escapes come first.
    QString line;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            line += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            line += QLatin1Char(' ');
            break;
        case 'n':
            line += QLatin1Char('\n');
            break;
        case 't':
            line += QLatin1Char('\t');
            break;
        case 'r':
            line += QLatin1Char('\r');
            break;
        default:
            line += next;
        }
    }
    // Then the command line's own quoting, up to the end of the first argument.
    QString program;
    // Quotes may open and close within an argument: /opt/"my app"/run gives /opt/my app/run. Only
    // a space outside quotes ends the program name, and what follows it is ignored.
    bool quoted = false;
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) {
        ++i;
    }
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                // Inside quotes a backslash makes the next character literal, so an escaped quote
                // does not end the quoted part.
                program += line[++i];
            } else {
                program += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(' ')) {
            break;
        } else {
            program += c;
        }
    }
    // Refuses a quote that was never closed, as well as an empty value or a bare pair of quotes.
    if (quoted || program.isEmpty()) {
        return std::nullopt;
    }
    // A literal '%' is written doubled, in quotes or not.
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return program;
}

std::optional<QByteArray> XdgAutostart::entryContents(const QString& executablePath) {
    const auto exec = execValue(executablePath);
    if (!exec) {
        return std::nullopt;
    }
    // The path goes in through a single arg() call. Its own percent signs are inserted as text and
    // not searched for place markers, which a second chained arg() would do.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tivora\n"
                          "Exec=%1\n"
                          "Icon=com.kelmo.Tivora\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(*exec)
        .toUtf8();
}

// Returns nothing on success and the localized reason on failure, as disable() does. An existing
// entry is replaced whole, including edits made by the user or the desktop, such as Hidden=true.
std::optional<QString> XdgAutostart::enable() {
    if (m_executablePath.isEmpty() || !QFileInfo(m_executablePath).isAbsolute()) {
        return tr("The location of the running program is not known.", "Open at login failure");
    }
    const auto contents = entryContents(m_executablePath);
    if (!contents) {
        return tr("The program's location cannot be written into a login item.", "Open at login failure");
    }
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        return tr("Could not create the folder %1.", "Open at login failure; the argument is a folder path")
            .arg(QDir::toNativeSeparators(m_folder));
    }
    // Written next to the entry and renamed over it, so a session manager never reads half an entry.
    QSaveFile file(entryPath());
    // commit() is reached only after every byte was accepted. On an earlier failure the temporary
    // file is discarded and the previous entry stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(*contents) != contents->size() || !file.commit()) {
        return tr("Could not write %1: %2",
                  "Open at login failure; the arguments are a file path and the reason")
            .arg(QDir::toNativeSeparators(entryPath()), file.errorString());
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostart::disable() {
    QFile file(entryPath());
    // A missing entry already is the wanted state and counts as success. The file is removed
    // whichever program its Exec names.
    if (!file.exists() || file.remove()) {
        return std::nullopt;
    }
    return tr("Could not remove %1: %2",
              "Open at login failure; the arguments are a file path and the reason")
        .arg(QDir::toNativeSeparators(entryPath()), file.errorString());
}

bool XdgAutostart::isEnabled() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    bool inMainGroup = false;
    bool isApplication = false;
    bool hidden = false;
    bool startsThisProgram = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as desktop actions, can have an Exec of their own, which must not
            // be taken for the entry's.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Splits at the first '=', so the value may contain more of them. Blank lines have none
        // and are skipped here.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || line.startsWith(QLatin1Char('#')) || equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Type")) {
            isApplication = value == QLatin1String("Application");
        } else if (key == QLatin1String("Hidden")) {
            hidden = value == QLatin1String("true");
        } else if (key == QLatin1String("Exec")) {
            const auto program = execProgram(value);
            // A repeated key overwrites the earlier result, so the last one decides.
            startsThisProgram = program && namesExecutable(*program, m_executablePath);
        }
    }
    // Type and Exec must both be present and match, since their flags start out false; a missing
    // Hidden means not hidden.
    return isApplication && !hidden && startsThisProgram;
}

} // namespace tivora
