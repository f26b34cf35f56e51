#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <utility>
#include <vector>

// Plain text order: both texts in Unicode normalization form C, then compared code point by code point.
// Case-sensitive and the same in every locale. Not QString::operator< (it compares UTF-16 units, so
// U+1F600 would sort before U+FF21) and not a collator (it depends on the locale).
namespace tivora {

// The form plain text order compares: the text in normalization form C.
QString plainTextKey(const QString& text);

// Code-point order of two texts taken as they are (no normalization). For keys made by plainTextKey.
bool codePointLess(QStringView a, QStringView b);

// plainTextKey(a) before plainTextKey(b). Normalizes both on every call: to sort many texts, use
// sortByPlainText, which normalizes each text once.
bool plainTextLess(const QString& a, const QString& b);

// Stable sort of `items` by plain text order of `textOf(item)`: items with equal texts keep their order.
// Each text is normalized once.
template <typename T, typename TextOf>
void sortByPlainText(std::vector<T>& items, TextOf textOf) {
    std::vector<std::pair<QString, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        keys.emplace_back(plainTextKey(textOf(items[i])), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return codePointLess(a.first, b.first); });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(items[key.second]));
    }
    items = std::move(sorted);
}

} // namespace tivora
