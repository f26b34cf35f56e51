/*
 * Splits the typed search into what the catalogue search gets and what is tested here on each
 * product. The constructor turns the text into lower-cased exclude words, lower-cased phrases and
 * compiled patterns; `passesExclude` and `passesQuery` then only compare them with a product's
 * match fields. Quotes and asterisks switch the phrase and wildcard test on, while exclude words
 * apply with or without them.
 */
#include "search/SearchQuery.h"

#include "platform/Log.h"

namespace tivora {

// A question mark alone is no marker: "ip?15" goes to the catalogue search as typed and gets no
// wildcard test.
bool SearchQuery::hasQueryMarkers(const QString& searchText) {
    return searchText.contains(QLatin1Char('"')) || searchText.contains(QLatin1Char('*'));
}

QString SearchQuery::catalogueSearchText(const QString& searchText) {
    if (!hasQueryMarkers(searchText)) {
        return searchText;
    }
    QString text = searchText;
    for (QChar& character : text) {
        if (character == u'"' || character == u'*' || character == u'?') {
            character = QLatin1Char(' ');
        }
    }
    // Only the ends are trimmed: "iphone 15" in quotes followed by pro* becomes iphone 15  pro,
    // with two spaces left inside.
    return text.trimmed();
}

// Each quote either closes a phrase or flips the state. The input "red case" "" "blue gives red
// case and blue: the empty pair only flips the state twice, and the open last phrase is added
// after the loop.
QStringList SearchQuery::extractQuotedPhrases(const QString& text) {
    QStringList phrases;
    bool insideQuotes = false;
    QString current;
    for (QChar character : text) {
        if (character == u'"') {
            if (insideQuotes && !current.isEmpty()) {
                phrases.append(current);
                current.clear();
                insideQuotes = false;
            } else {
                insideQuotes = !insideQuotes;
            }
        } else if (insideQuotes) {
            current.append(character);
        }
    }
    if (insideQuotes && !current.isEmpty()) {
        phrases.append(current);
    }
    return phrases;
}

QStringList SearchQuery::extractWildcardTerms(const QString& text) {
    QStringList terms;
    for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (piece.contains(QLatin1Char('*'))) {
            terms.append(piece);
        }
    }
    return terms;
}

// Literal characters are gathered and escaped as one run before each wildcard: a.b*c? becomes
// a\.b.*c. with the first dot literal and the last one a wildcard. The pattern has no anchors, so
// it may match anywhere within a field.
QString SearchQuery::wildcardPattern(const QString& term) {
    QString pattern;
    QString literal;
    auto flushLiteral = [&] {
        pattern += QRegularExpression::escape(literal);
        literal.clear();
    };
    for (QChar character : term) {
        if (character == u'*') {
            flushLiteral();
            pattern += QStringLiteral(".*");
        } else if (character == u'?') {
            flushLiteral();
            pattern += QLatin1Char('.');
        } else {
            literal += character;
        }
    }
    // Adds the text after the last wildcard; without it "ip*15" would lose its 15.
    flushLiteral();
    return pattern;
}

// Blank text gives an empty list, which excludes nothing.
QStringList SearchQuery::excludeWords(const QString& excludeText) {
    return excludeText.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

SearchQuery::SearchQuery(const QString& searchText, const QString& excludeText)
    : m_excludeWords(excludeWords(excludeText))
    , m_queryActive(hasQueryMarkers(searchText)) {
    if (!m_queryActive) {
        return;
    }
    if (searchText.contains(QLatin1Char('"'))) {
        for (const QString& phrase : extractQuotedPhrases(searchText)) {
            // Lower-cased because `lowercaseContains` is given lower-case text; the patterns below
            // use the case-insensitive option instead and keep the term as typed.
            m_phrases.append(phrase.toLower());
        }
    }
    if (searchText.contains(QLatin1Char('*'))) {
        for (const QString& term : extractWildcardTerms(searchText)) {
            QRegularExpression pattern(wildcardPattern(term),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
            if (!pattern.isValid()) {
                // Logged once here rather than once per product.
                Log::write("Error creating regex from wildcard pattern: %1", pattern.errorString());
                // One broken term decides the outcome, since all terms must match, so the
                // remaining ones are not compiled and `passesQuery` turns every product down.
                m_brokenPattern = true;
                break;
            }
            // Done up front because the same pattern is matched against many products.
            pattern.optimize();
            m_patterns.push_back(std::move(pattern));
        }
    }
}

// A single hit in any field rejects the product; with no exclude words everything passes.
bool SearchQuery::passesExclude(ProductMatchFields& fields, int position) const {
    for (const QString& word : m_excludeWords) {
        if (fields.lowercaseContains(position, word)) {
            return false;
        }
    }
    return true;
}

bool SearchQuery::passesQuery(ProductMatchFields& fields, int position) const {
    if (!m_queryActive) {
        return true;
    }
    for (const QString& phrase : m_phrases) {
        if (!fields.lowercaseContains(position, phrase)) {
            return false;
        }
    }
    if (m_brokenPattern) {
        return false;
    }
    // Reached with phrases only, or with a lone empty pair of quotes, which leaves nothing to test
    // and lets every product pass.
    if (m_patterns.empty()) {
        return true;
    }
    const ProductMatchFields::Fields texts = fields.fields(position);
    // Each term may match in a different field, but none may be left without a match: for "ip*15
    // bl*" the name can satisfy the first and the specifications the second.
    for (const QRegularExpression& pattern : m_patterns) {
        const bool matched = pattern.match(texts.name).hasMatch() || pattern.match(texts.mpn).hasMatch() ||
                             pattern.match(texts.specifications).hasMatch() ||
                             pattern.match(texts.storage).hasMatch();
        if (!matched) {
            return false;
        }
    }
    return true;
}

} // namespace tivora
