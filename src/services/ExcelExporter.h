#pragma once

#include "models/Decimal.h"
#include "models/Product.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace tivora {

// The CSV text of the export: a header line and one line per product, 18 comma-separated fields, every
// line ending in a line feed. Headers and stock statuses are fixed English texts; amounts and dates
// follow `locale` (the user's locale in the product). The file dialog and alerts live in the UI
// library (ExcelExportDialog).
class ExcelExporter {
public:
    // The search view's tags by MPN, such as "EOL".
    using TagMap = QHash<QString, QStringList>;

    static QString makeCSV(const QList<Product>& products, const TagMap& tags,
                           const QLocale& locale = QLocale());

    // "Out of Stock" unless the product or the distributor has stock; then "Fully Allocated",
    // "Low Stock" or "In Stock" by what is available here plus the distributor's stock.
    static QString stockStatus(const Product& product);

    // Quoted (with inner quotes doubled) only when the field holds a comma, a line feed, a carriage
    // return or a double quote.
    static QString escapeField(const QString& field);

    // A text from the catalogue as a spreadsheet must read it: one that begins with '=', '+', '-', '@',
    // a tab or a carriage return would be taken for a formula, so it gets a leading apostrophe, which
    // spreadsheets read as "text follows". Escaping comes after. Numbers never go through here.
    static QString plainText(const QString& text);

    // The amount in Swedish kronor with the symbol "kr", in the locale's currency layout, grouping and
    // separators, rounded to whole öre with halves to even. Empty without an amount.
    static QString currencyText(const std::optional<Decimal>& amount, const QLocale& locale);

    // The locale's medium date (for example "Jan 5, 2024" or "5 jan. 2024"). Empty without a date.
    static QString dateText(const std::optional<QDate>& date, const QLocale& locale);

    // One decimal with a point, rounded as C's "%.1f" rounds the binary value (4.56 gives "4.6", 0.25
    // gives "0.2"). Empty without a value.
    static QString oneDecimalText(const std::optional<double>& value);

    // "products_export_" and the time as "yyyy-MM-dd_HH-mm-ss" and ".csv".
    static QString proposedFileName(const QDateTime& now, const QLocale& locale = QLocale());
};

} // namespace tivora
