/*
 * Turns the text of a URL into one of three commands and, for a search, a bounded term. parse()
 * cuts the URL into views with split(), checks scheme and length, matches host and path through
 * names(), then reads the query through searchTerm() and limitedTerm(). Percent escapes are
 * decoded only after the cutting, so an escaped delimiter cannot move a boundary. The views point
 * into the caller's text, which has to outlive the Parts. No state is kept between calls.
 */
#include "app/CustomUrlCommand.h"

#include <QList>
#include <QStringDecoder>

namespace tivora {

namespace {

constexpr QStringView closeWindowName = u"closeWindow";
constexpr QStringView showWindowName = u"showWindow";
constexpr QStringView searchTriggerName = u"searchTrigger";
constexpr QStringView searchTermName = u"searchTerm";

// Gives -1 for anything but a hex digit, since 0 is a valid value; percentDecoded() then rejects
// the whole text.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

CustomUrlCommand CustomUrlCommand::parse(const QString& url, bool anyScheme) {
    CustomUrlCommand result;
    const Parts parts = split(url);
    result.isOurScheme = hasOurScheme(parts);
    result.loggable = parts.loggable;
    // Counted in UTF-8 bytes, not UTF-16 units, so "é" weighs 2; exactly 2048 bytes still pass.
    const bool overlong = url.toUtf8().size() > maxUrlBytes;
    if (overlong) {
        result.loggable = result.loggable.left(80) + QStringLiteral("…");
    }
    // Without `anyScheme` a foreign link leaves here with no refusal text, even when overlong;
    // `isOurScheme` and `loggable` are already set by then.
    if (!parts.hasScheme || (!result.isOurScheme && !anyScheme)) {
        return result;
    }
    if (overlong) {
        result.refusal = QStringLiteral("URL longer than %1 bytes").arg(maxUrlBytes);
        return result;
    }
    if (names(parts, closeWindowName)) {
        result.command = Command::closeWindow;
    } else if (names(parts, showWindowName)) {
        result.command = Command::showWindow;
    } else if (names(parts, searchTriggerName)) {
        result.command = Command::searchTrigger;
        if (parts.query) {
            result.term = searchTerm(*parts.query);
        }
        // A search without a usable term stays a search with `term` empty, whereas a term over the
        // limit turns the command back to none and leaves the reason in `refusal`.
        if (result.term) {
            result.term = limitedTerm(*result.term, &result.refusal);
            if (!result.term) {
                result.command = Command::none;
            }
        }
    }
    return result;
}

bool CustomUrlCommand::isOurUrl(QStringView url) {
    return hasOurScheme(split(url));
}

bool CustomUrlCommand::isLink(QStringView text) {
    return split(text).hasScheme;
}

bool CustomUrlCommand::hasOurScheme(const Parts& parts) {
    return parts.hasScheme && parts.scheme == scheme;
}

bool CustomUrlCommand::isSearchTrigger(const QString& url) {
    return names(split(url), searchTriggerName);
}

QString CustomUrlCommand::withoutControlCharacters(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control) {
            clean.append(c);
        }
    }
    return clean;
}

// Length is measured after the cleaning, so removed characters do not count. 256 emoji of two code
// units each (512) pass; 257 plain letters get by the size test but fail the count of code points.
std::optional<QString> CustomUrlCommand::limitedTerm(const QString& text, QString* refusal) {
    QString clean = withoutControlCharacters(text);
    if (clean.isEmpty()) {
        if (refusal != nullptr) {
            *refusal = QStringLiteral("search term without any character but control characters");
        }
        return std::nullopt;
    }
    // A character takes at most two UTF-16 code units: a longer text need not be counted.
    if (clean.size() > 2 * maxTermLength || clean.toUcs4().size() > maxTermLength) {
        if (refusal != nullptr) {
            *refusal = QStringLiteral("search term longer than %1 characters").arg(maxTermLength);
        }
        return std::nullopt;
    }
    return clean;
}

// Collects bytes first and decodes them together, because one character may span several escapes:
// "a%C3%A9" becomes the bytes 61 C3 A9, then "aé".
std::optional<QString> CustomUrlCommand::percentDecoded(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            continue;
        }
        bytes.append(text.mid(runStart, i - runStart).toUtf8());
        // Two digits must follow the "%": "%41" (size 3) goes on, "%4" (size 2) is refused before
        // the reads below could run past the end.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.append(char(high * 16 + low));
        // Stops on the escape's last digit; the loop's own increment then reaches `runStart`,
        // where the next literal run begins.
        i += 2;
        runStart = i + 1;
    }
    bytes.append(text.mid(runStart).toUtf8());
    // Stateless makes a sequence cut off at the end of the bytes an error instead of input held
    // back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

CustomUrlCommand::Parts CustomUrlCommand::split(QStringView url) {
    Parts parts;
    // What a log line may show: the text before any query or fragment, without the user info of an
    // authority ("//user:password@host").
    QStringView shown = url;
    for (const QChar end : {u'?', u'#'}) {
        if (const qsizetype at = shown.indexOf(end); at >= 0) {
            shown = shown.left(at);
        }
    }
    const qsizetype schemeEnd = shown.indexOf(u':');
    const qsizetype slashes = shown.indexOf(u"//");
    parts.loggable = shown.toString();
    if (slashes >= 0 && (slashes == 0 || slashes == schemeEnd + 1)) {
        QStringView authority = shown.mid(slashes + 2);
        if (const qsizetype slash = authority.indexOf(u'/'); slash >= 0) {
            authority = authority.left(slash);
        }
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            parts.loggable = shown.left(slashes + 2).toString() + shown.mid(slashes + 2 + at + 1).toString();
        }
    }

    const qsizetype colon = url.indexOf(u':');
    if (colon <= 0) {
        return parts;
    }
    parts.scheme = url.left(colon);
    // A colon behind one of these delimiters belongs to a path, query or fragment, so "/a:b" has
    // no scheme.
    for (const QChar c : parts.scheme) {
        if (c == u'/' || c == u'?' || c == u'#') {
            return parts;
        }
    }
    parts.hasScheme = true;
    QStringView rest = url.mid(colon + 1);
    // The fragment goes first: in "x:a#b?c" the "?" is part of the fragment and starts no query.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        rest = rest.left(hash);
    }
    QStringView hierarchical = rest;
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        parts.query = rest.mid(question + 1);
        hierarchical = rest.left(question);
    }
    if (hierarchical.startsWith(u"//")) {
        QStringView authority = hierarchical.mid(2);
        const qsizetype slash = authority.indexOf(u'/');
        parts.path = slash >= 0 ? authority.mid(slash) : QStringView();
        authority = slash >= 0 ? authority.left(slash) : authority;
        // User info has to go before the port: in "u:p@showWindow" the last colon is the one in
        // the user info, and cutting there first would leave "u".
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            authority = authority.mid(at + 1);
        }
        if (const qsizetype portColon = authority.lastIndexOf(u':'); portColon >= 0) {
            authority = authority.left(portColon);
        }
        parts.host = authority;
    } else {
        parts.path = hierarchical;
    }
    return parts;
}

// The path can match only in the opaque form, as after an authority it is empty or starts with
// "/". Both are compared decoded, so "%63loseWindow" also names closeWindow; a host that cannot be
// decoded just fails to match.
bool CustomUrlCommand::names(const Parts& parts, QStringView command) {
    if (!parts.hasScheme) {
        return false;
    }
    if (parts.host) {
        const std::optional<QString> host = percentDecoded(*parts.host);
        if (host && *host == command) {
            return true;
        }
    }
    const std::optional<QString> path = percentDecoded(parts.path);
    return path && *path == command;
}

std::optional<QString> CustomUrlCommand::searchTerm(QStringView query) {
    const auto accept = [](const std::optional<QString>& value) -> std::optional<QString> {
        if (!value) {
            return std::nullopt;
        }
        // Cleaned after decoding, since "%0A" becomes a control character only then.
        QString clean = withoutControlCharacters(*value);
        if (clean.isEmpty()) {
            return std::nullopt;
        }
        return clean;
    };

    // First way: the query's items, as a URL parser reads them (an item without "=" has no value). The
    // first item named searchTerm decides; a broken escape anywhere makes the whole query unreadable.
    bool readable = true;
    // The outer level tells whether an item of that name was seen, the inner one whether it had a
    // value.
    std::optional<std::optional<QString>> firstValue;
    for (QStringView part : query.split(u'&')) {
        const qsizetype equals = part.indexOf(u'=');
        const std::optional<QString> name = percentDecoded(equals >= 0 ? part.left(equals) : part);
        std::optional<QString> value;
        if (equals >= 0) {
            value = percentDecoded(part.mid(equals + 1));
            if (!value) {
                readable = false;
                break;
            }
        }
        if (!name) {
            readable = false;
            break;
        }
        if (!firstValue && *name == searchTermName) {
            firstValue = value;
        }
    }
    if (readable && firstValue) {
        if (std::optional<QString> term = accept(*firstValue)) {
            return term;
        }
    }

    // Second way: "name=value" pieces split by hand; the first usable one wins.
    for (QStringView part : query.split(u'&')) {
        // Reached also when the first way fails: "a=%zz&searchTerm=x" is unreadable above but
        // gives "x" here. The name is compared undecoded, and a value containing "=" makes three
        // pieces and is skipped.
        const QList<QStringView> pieces = part.split(u'=');
        if (pieces.size() != 2 || pieces[0] != searchTermName) {
            continue;
        }
        if (std::optional<QString> term = accept(percentDecoded(pieces[1]))) {
            return term;
        }
    }
    return std::nullopt;
}

} // namespace tivora
