#pragma once

#include <QString>
#include <optional>

namespace tivora {

// Reads a `tivoraapp:` URL handed to the program by another program or a web page: which of the three
// commands it asks for and, for a search, the term. The URL is outside input, so only these commands
// exist, nothing else is read from it, and what comes out is bounded and free of control characters.
//
// Host and path are compared on the URL's own text (QUrl lower-cases the host), and the commands are
// matched case-sensitively ("tivoraapp://closeWindow", also the opaque "tivoraapp:closeWindow"), and so is
// the scheme: only "tivoraapp" exactly is ours. That rule lives in `isOurUrl` alone; the start-up hands
// every link on to the handler, which follows it and logs each link it refuses. A sign-in callback
// ("tivoraapp://auth?code=…") is no command and is refused.
class CustomUrlCommand {
public:
    enum class Command { none, closeWindow, showWindow, searchTrigger };

    static constexpr qsizetype maxUrlBytes = 2048;
    static constexpr qsizetype maxTermLength = 256;

    static constexpr QStringView scheme = u"tivoraapp";

    // The command of `url`; `none` for another scheme, another host or path, or a refused URL.
    Command command = Command::none;
    // For a search: the term, percent-decoded ("+" stays "+"), control characters removed; none when the
    // URL carries no non-empty "searchTerm".
    std::optional<QString> term;
    // The URL without its user info, query and fragment, for log lines: user info may carry a password,
    // a query a sign-in code or a customer's search. Shortened when the URL is over `maxUrlBytes`.
    QString loggable;
    // Why a URL of our scheme was refused (too long, term too long); empty otherwise.
    QString refusal;

    // `isOurScheme` is false for an empty text, a text without a scheme or with another scheme.
    bool isOurScheme = false;

    // With `anyScheme`, a URL of another scheme is read as well (the "HandleCustomURL" notification
    // checks only the command).
    static CustomUrlCommand parse(const QString& url, bool anyScheme = false);

    // Whether `url` has exactly the `tivoraapp` scheme: the one rule for which links are for this
    // program.
    static bool isOurUrl(QStringView url);
    // Whether `text` is a link of any scheme (a program argument that is not an option or a path).
    static bool isLink(QStringView text);

    // True when the host or the path of `url` is exactly "searchTrigger" (the only command the
    // "HandleCustomURL" notification carries out).
    static bool isSearchTrigger(const QString& url);

    // Removes C0 and C1 control characters and DEL.
    static QString withoutControlCharacters(const QString& text);

    // The limits every search term from outside is held to, from a link or stored for later: control
    // characters removed, then at most `maxTermLength` characters. None when nothing is left or the term
    // is longer; `refusal`, when given, then says why.
    static std::optional<QString> limitedTerm(const QString& text, QString* refusal = nullptr);

    // Percent-decodes `text` into UTF-8 text; none for a broken escape or invalid UTF-8.
    static std::optional<QString> percentDecoded(QStringView text);

private:
    struct Parts {
        bool hasScheme = false;
        QStringView scheme;
        std::optional<QStringView> host; // none for the opaque form
        QStringView path;
        std::optional<QStringView> query;
        QString loggable;
    };
    static Parts split(QStringView url);
    static bool hasOurScheme(const Parts& parts);
    static bool names(const Parts& parts, QStringView command);
    static std::optional<QString> searchTerm(QStringView query);
};

} // namespace tivora
