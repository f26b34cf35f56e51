#pragma once

#include "search/ProductMatchFields.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace tivora {

// The client-side part of one search: the exclude words, the quoted phrases and the wildcard terms of
// the search text, prepared once per filtering run (lower-cased, patterns compiled) and then tested
// against each product's match fields.
class SearchQuery {
public:
    // The text the catalogue search gets. When the text holds a double quote or an asterisk, every
    // double quote, asterisk and question mark becomes a space and the result is trimmed, so that
    // "ip*15" still finds "iPhone 15" (the catalogue search wants each word to occur as it stands);
    // otherwise the text goes as typed.
    static QString catalogueSearchText(const QString& searchText);
    // Whether the search text asks for the client-side phrase and wildcard test.
    static bool hasQueryMarkers(const QString& searchText);

    // Text between double quotes; a pair with nothing between adds nothing, an unterminated last phrase
    // counts. Neither trimmed nor case-folded.
    static QStringList extractQuotedPhrases(const QString& text);
    // The space-separated pieces that hold an asterisk, in order (tabs do not split).
    static QStringList extractWildcardTerms(const QString& text);
    // The regular expression of a term: "*" any run, "?" any one character, everything else literal.
    static QString wildcardPattern(const QString& term);
    // The lower-cased, space-separated exclude words.
    static QStringList excludeWords(const QString& excludeText);

    SearchQuery(const QString& searchText, const QString& excludeText);

    // Whether any test needs the match fields at all.
    bool isEmpty() const { return m_excludeWords.isEmpty() && !m_queryActive; }

    // No exclude word occurs in any of the four match fields.
    bool passesExclude(ProductMatchFields& fields, int position) const;
    // Every phrase occurs in a match field and every wildcard term matches one.
    bool passesQuery(ProductMatchFields& fields, int position) const;

private:
    QStringList m_excludeWords;
    bool m_queryActive = false;
    QStringList m_phrases;
    std::vector<QRegularExpression> m_patterns;
    // A term whose pattern does not compile matches nothing.
    bool m_brokenPattern = false;
};

} // namespace tivora
