/*
 * Writes whole amounts as currency text by joining a prefix, grouped digits and a suffix learnt
 * once from QLocale. The constructor calls learnPattern, which takes these pieces from the
 * locale's texts for 1 and -1 and accepts them only after checking sample amounts. formatPrice
 * cuts the decimal to whole units and normally passes them to formatCurrency, which uses the
 * pattern or, where it is not usable, asks QLocale for each amount. The formatting methods are
 * const and only read what construction stored.
 */
#include "search/PriceFormatter.h"

#include <limits>

namespace tivora {

namespace {

const QString kronor = QStringLiteral("kr");
const QString euro = QStringLiteral("€");

// Splits `text` around the only run of `digits` in it.
bool splitAround(const QString& text, const QString& digits, QString* before, QString* after) {
    const qsizetype at = text.indexOf(digits);
    // The second search refuses a text that holds the digits twice, such as one whose symbol
    // contains a "1", since the amount's place would be ambiguous.
    if (at < 0 || text.indexOf(digits, at + 1) >= 0) {
        return false;
    }
    *before = text.left(at);
    *after = text.mid(at + digits.size());
    return true;
}

} // namespace

QString PriceFormatter::currencySymbol(const QString& tenant) {
    const QString code = tenant.toLower();
    if (code == u"it" || code == u"fr" || code == u"ee" || code == u"lv" || code == u"lt") {
        return euro;
    }
    return kronor;
}

QLocale PriceFormatter::localeFor(const QString& symbol, const QString& tenant) {
    if (symbol == euro) {
        return QLocale(QStringLiteral("fr_FR"));
    }
    if (symbol == kronor) {
        if (tenant == u"se") {
            return QLocale(QStringLiteral("sv_SE"));
        }
        if (tenant == u"dk") {
            return QLocale(QStringLiteral("da_DK"));
        }
        if (tenant == u"no") {
            return QLocale(QStringLiteral("nb_NO"));
        }
        return QLocale(QStringLiteral("fi_FI"));
    }
    return QLocale::system();
}

PriceFormatter::PriceFormatter(const QString& tenant)
    : PriceFormatter(currencySymbol(tenant), localeFor(currencySymbol(tenant), tenant)) {}

PriceFormatter::PriceFormatter(const QString& symbol, const QLocale& locale)
    : m_symbol(symbol)
    , m_locale(locale) {
    learnPattern();
}

void PriceFormatter::learnPattern() {
    m_groupSeparator = m_locale.groupSeparator();
    // The digits come from QString::number and are ASCII, so a locale with other numerals cannot
    // use the pattern. Each early return leaves m_patternUsable false, which selects the QLocale
    // path.
    if (m_locale.zeroDigit() != u"0") {
        return;
    }
    const QString one = m_locale.toCurrencyString(qlonglong(1), m_symbol);
    if (!splitAround(one, QStringLiteral("1"), &m_prefix, &m_suffix)) {
        return;
    }
    const QString minusOne = m_locale.toCurrencyString(qlonglong(-1), m_symbol);
    if (minusOne.contains(QLatin1Char('(')) ||
        !splitAround(minusOne, QStringLiteral("1"), &m_negativePrefix, &m_negativeSuffix)) {
        // Accounting parentheses: the minus sign goes right before the digits instead.
        m_negativePrefix = m_prefix + m_locale.negativeSign();
        m_negativeSuffix = m_suffix;
    }
    // Trust the learnt pattern only where it reproduces the locale for grouped amounts too (a locale
    // that does not group four-digit amounts, for one, would differ here).
    m_patternUsable = true;
    for (qlonglong probe :
         {qlonglong(0), qlonglong(999), qlonglong(1234), qlonglong(1234567), qlonglong(20000)}) {
        // 1234 is the shortest amount with a separator and 1234567 the shortest with two; a single
        // mismatch turns the pattern off. Negative amounts are not compared, because they may
        // differ on purpose from a locale that writes parentheses.
        if (formatDigits(QString::number(probe), false) != m_locale.toCurrencyString(probe, m_symbol)) {
            m_patternUsable = false;
            return;
        }
    }
}

QString PriceFormatter::groupDigits(const QString& digits) const {
    if (digits.size() <= 3 || m_groupSeparator.isEmpty()) {
        return digits;
    }
    QString grouped;
    grouped.reserve(digits.size() + (digits.size() / 3) * m_groupSeparator.size());
    // The first group takes the odd digits: 1234567 has 7 % 3 = 1, giving "1", "234", "567". For a
    // length divisible by three it takes a full group, since an empty one would put a separator in
    // front.
    const qsizetype firstGroup = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    grouped.append(QStringView(digits).left(firstGroup));
    for (qsizetype at = firstGroup; at < digits.size(); at += 3) {
        grouped.append(m_groupSeparator);
        grouped.append(QStringView(digits).mid(at, 3));
    }
    return grouped;
}

QString PriceFormatter::formatDigits(const QString& digits, bool negative) const {
    const QString text = groupDigits(digits);
    return negative ? m_negativePrefix + text + m_negativeSuffix : m_prefix + text + m_suffix;
}

QString PriceFormatter::formatCurrency(qint64 amount) const {
    if (!m_patternUsable) {
        if (amount < 0) {
            // Qt may answer with accounting parentheses; keep the minus sign in front.
            const QString positive = m_locale.toCurrencyString(
                amount == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -amount,
                m_symbol);
            return m_locale.negativeSign() + positive;
        }
        const QString text = m_locale.toCurrencyString(qlonglong(amount), m_symbol);
        // If the locale gives no text, the amount is still shown, ungrouped and followed by the
        // symbol.
        return text.isEmpty() ? QString::number(amount) + QLatin1Char(' ') + m_symbol : text;
    }
    // Negating the smallest qint64 overflows, as its magnitude is one more than the largest value,
    // so its digits are written out.
    if (amount == std::numeric_limits<qint64>::min()) {
        return formatDigits(QStringLiteral("9223372036854775808"), true);
    }
    // The sign travels apart from the digits because groupDigits counts characters: "-123" would
    // be taken as four digits and get a separator after the minus.
    return formatDigits(QString::number(amount < 0 ? -amount : amount), amount < 0);
}

QString PriceFormatter::formatPrice(const std::optional<Decimal>& price) const {
    // The cut comes before the sign is looked at, so -0.99 becomes 0 and shows without a minus.
    const Decimal whole = price.value_or(Decimal()).rounded(0, Decimal::Rounding::towardZero);
    if (const std::optional<qint64> units = whole.toInt64()) {
        return formatCurrency(*units);
    }
    // Beyond 64 bits: still a readable amount, grouped like any other.
    std::string digits = whole.toStdString();
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    if (!m_patternUsable) {
        // toCurrencyString has no integer form this wide, so without a pattern the digits go out
        // ungrouped, with a plain minus and the symbol last.
        return QString::fromStdString(negative ? "-" + digits : digits) + QLatin1Char(' ') + m_symbol;
    }
    return formatDigits(QString::fromStdString(digits), negative);
}

} // namespace tivora
