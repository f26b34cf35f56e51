#include "search/ProductMatchFields.h"

#include "catalog/StorageCapacity.h"

namespace tivora {

namespace {

// Joins the lower-cased fields. A needle without this character cannot match across two fields, so one
// search over the joined text answers for all four.
constexpr char16_t kFieldSeparator = u'\x1f';

// The storage pattern needs a digit right before "GB", "TB", "Go" or "To"; most names have none, and
// then the regular expression need not run at all.
bool mayHoldStorageSize(const QString& name) {
    const QChar* text = name.constData();
    for (qsizetype at = 1; at + 1 < name.size(); ++at) {
        const char16_t first = text[at].unicode();
        if ((first == u'G' || first == u'T') && text[at - 1].isDigit()) {
            const char16_t second = text[at + 1].unicode();
            if (second == u'B' || second == u'o') {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void ProductMatchFields::reset(const std::vector<Product>* products) {
    m_products = products;
    m_storage.clear();
    m_storageBuilt = false;
    m_lowercase.clear();
    m_fieldEnds.clear();
    m_lowercaseBuilt = false;
}

void ProductMatchFields::ensureStorageTexts() {
    if (m_storageBuilt) {
        return;
    }
    m_storageBuilt = true;
    const qsizetype count = m_products ? m_products->size() : 0;
    m_storage.assign(count, QString());
    for (qsizetype position = 0; position < count; ++position) {
        const Product& product = (*m_products)[position];
        if (!mayHoldStorageSize(product.name)) {
            continue;
        }
        // Names whose sizes are already the specifications (every catalogue product) share that text.
        QString storage = extractStorageCapacity(product.name);
        m_storage[position] = storage == product.specifications ? product.specifications : storage;
    }
}

void ProductMatchFields::ensureLowercase() {
    if (m_lowercaseBuilt) {
        return;
    }
    ensureStorageTexts();
    m_lowercaseBuilt = true;
    const qsizetype count = m_products ? m_products->size() : 0;
    m_lowercase.resize(count);
    m_fieldEnds.resize(count);
    for (qsizetype position = 0; position < count; ++position) {
        const Product& product = (*m_products)[position];
        const QString& storage = m_storage[position];
        QString joined;
        joined.reserve(product.name.size() + product.mpn.size() + product.specifications.size() +
                       storage.size() + 3);
        joined.append(product.name);
        m_fieldEnds[position][0] = joined.size();
        joined.append(QChar(kFieldSeparator));
        joined.append(product.mpn);
        m_fieldEnds[position][1] = joined.size();
        joined.append(QChar(kFieldSeparator));
        joined.append(product.specifications);
        m_fieldEnds[position][2] = joined.size();
        joined.append(QChar(kFieldSeparator));
        joined.append(storage);
        QString lowered = joined.toLower();
        if (lowered.size() != joined.size()) {
            // A letter whose small form is longer (İ): place the field ends field by field.
            const QString name = product.name.toLower(), mpn = product.mpn.toLower(),
                          specifications = product.specifications.toLower();
            m_fieldEnds[position] = {name.size(), name.size() + 1 + mpn.size(),
                                     name.size() + 2 + mpn.size() + specifications.size()};
        }
        m_lowercase[position] = std::move(lowered);
    }
}

const QString& ProductMatchFields::storageText(int position) {
    ensureStorageTexts();
    return m_storage[position];
}

bool ProductMatchFields::lowercaseContains(int position, QStringView loweredNeedle) {
    ensureLowercase();
    const QString& joined = m_lowercase[position];
    if (!loweredNeedle.contains(QChar(kFieldSeparator))) {
        return joined.contains(loweredNeedle);
    }
    // The needle itself holds the separator: look into each field on its own.
    const auto& ends = m_fieldEnds[position];
    const QStringView all(joined);
    const std::array<QStringView, 4> fields = {all.left(ends[0]), all.mid(ends[0] + 1, ends[1] - ends[0] - 1),
                                               all.mid(ends[1] + 1, ends[2] - ends[1] - 1),
                                               all.mid(ends[2] + 1)};
    for (QStringView field : fields) {
        if (field.contains(loweredNeedle)) {
            return true;
        }
    }
    return false;
}

ProductMatchFields::Fields ProductMatchFields::fields(int position) {
    ensureStorageTexts();
    const Product& product = (*m_products)[position];
    return {product.name, product.mpn, product.specifications, m_storage[position]};
}

} // namespace tivora
