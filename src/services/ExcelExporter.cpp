#include "services/ExcelExporter.h"

#include <QRegularExpression>
#include <charconv>

namespace tivora {

namespace {

const QStringList headers{
    QStringLiteral("MPN"),
    QStringLiteral("Product Name"),
    QStringLiteral("Category"),
    QStringLiteral("Subcategory"),
    QStringLiteral("Specifications"),
    QStringLiteral("Price (Net)"),
    QStringLiteral("Price (VAT)"),
    QStringLiteral("Purchase Price"),
    QStringLiteral("Stock"),
    QStringLiteral("Available"),
    QStringLiteral("On Order"),
    QStringLiteral("Coming"),
    QStringLiteral("Classification"),
    QStringLiteral("Stock Status"),
    QStringLiteral("Last Sold"),
    QStringLiteral("Average Sold/Month"),
    QStringLiteral("Tags"),
    QStringLiteral("Distributor Stock"),
};

const QString currencySymbol = QStringLiteral("kr");

void appendLine(QString& text, const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            text += QLatin1Char(',');
        }
        text += ExcelExporter::escapeField(fields[i]);
    }
    text += QLatin1Char('\n');
}

bool isDigit(QChar c) {
    return c.isDigit();
}

} // namespace

QString ExcelExporter::makeCSV(const QList<Product>& products, const TagMap& tags, const QLocale& locale) {
    QString text;
    appendLine(text, headers);
    for (const Product& product : products) {
        const auto tagList = tags.constFind(product.mpn);
        appendLine(
            text, {
                      plainText(product.mpn),
                      plainText(product.name),
                      plainText(product.category.value_or(QString())),
                      plainText(product.subcategory.value_or(QString())),
                      plainText(product.specifications),
                      currencyText(product.price, locale),
                      currencyText(product.priceVAT, locale),
                      currencyText(product.priceIn, locale),
                      QString::number(product.stock),
                      QString::number(product.available),
                      QString::number(product.order),
                      QString::number(product.coming),
                      plainText(product.classification.value_or(QString())),
                      stockStatus(product),
                      dateText(product.lastSold, locale),
                      oneDecimalText(product.averageSoldMonth),
                      tagList == tags.constEnd() ? QString() : plainText(tagList->join(QStringLiteral("; "))),
                      QString::number(product.distributorStock),
                  });
    }
    return text;
}

QString ExcelExporter::stockStatus(const Product& product) {
    if (product.stock > 0 || product.distributorStock > 0) {
        const std::int64_t available = product.available + product.distributorStock;
        if (available <= 0) {
            return QStringLiteral("Fully Allocated");
        }
        return available < 5 ? QStringLiteral("Low Stock") : QStringLiteral("In Stock");
    }
    return QStringLiteral("Out of Stock");
}

QString ExcelExporter::escapeField(const QString& field) {
    // A bare carriage return ends the row in spreadsheet programs just as a line feed does, so it is
    // quoted too: unquoted, the rest of the cell would land in a new row (and a guarded formula after
    // it would start a cell unguarded).
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('\n')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('"'))) {
        return field;
    }
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ExcelExporter::plainText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

QString ExcelExporter::currencyText(const std::optional<Decimal>& amount, const QLocale& locale) {
    if (!amount) {
        return QString();
    }
    // Rounded in decimal first (QLocale would round the binary double, halves away from zero); the
    // double of a two-place decimal then formats back to exactly those two places.
    const Decimal rounded = amount->rounded(2, Decimal::Rounding::halfEven);
    const bool negative = rounded.isNegative();
    // QLocale writes some negative amounts in parentheses; a leading minus sign is what spreadsheets
    // read.
    QString text = locale.toCurrencyString((negative ? -rounded : rounded).toDouble(), currencySymbol, 2);
    // A letter symbol right next to the digits ("kr1,299.00") is hard to read: keep them apart with a
    // no-break space, as the currency layouts of other platforms do.
    const QChar noBreakSpace(0x00A0);
    if (text.startsWith(currencySymbol) && text.size() > currencySymbol.size() &&
        isDigit(text.at(currencySymbol.size()))) {
        text.insert(currencySymbol.size(), noBreakSpace);
    } else if (text.endsWith(currencySymbol) && text.size() > currencySymbol.size() &&
               isDigit(text.at(text.size() - currencySymbol.size() - 1))) {
        text.insert(text.size() - currencySymbol.size(), noBreakSpace);
    }
    return negative ? locale.negativeSign() + text : text;
}

QString ExcelExporter::dateText(const std::optional<QDate>& date, const QLocale& locale) {
    if (!date || !date->isValid()) {
        return QString();
    }
    // Qt has no medium date format: the long one without its weekday and with abbreviated months.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[^dMyY']*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(*date, format.trimmed());
}

QString ExcelExporter::oneDecimalText(const std::optional<double>& value) {
    if (!value) {
        return QString();
    }
    // std::to_chars rounds the exact binary value like printf, but never uses the C library's locale
    // (which Qt sets from the environment, so "%.1f" could write a comma).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString ExcelExporter::proposedFileName(const QDateTime& now, const QLocale& locale) {
    return QStringLiteral("products_export_") + locale.toString(now, QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
           QStringLiteral(".csv");
}

} // namespace tivora
