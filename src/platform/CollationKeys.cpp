#include "platform/CollationKeys.h"

#if defined(TIVORA_HAVE_ICU)
#include <unicode/ucol.h>
#endif

namespace tivora {

#if defined(TIVORA_HAVE_ICU)

struct CollationKeys::Collator {
    UCollator* collator = nullptr;
    ~Collator() {
        if (collator) {
            ucol_close(collator);
        }
    }
};

CollationKeys::CollationKeys(const QLocale& locale) {
    if (locale.language() == QLocale::C) {
        return; // Workaround: Qt does not collate the C locale through ICU, so neither do we
    }
    // The settings of Qt's own ICU collator for Qt::CaseInsensitive, so that both orders agree:
    // normalization on, secondary strength (case ignored), no numeric ordering, punctuation counted.
    const QByteArray name = locale.bcp47Name().replace('-', '_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status) || collator == nullptr) {
        return;
    }
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return;
    }
    m_collator = std::make_unique<Collator>();
    m_collator->collator = collator;
}

void CollationKeys::append(QStringView text, std::string& out) const {
    const std::size_t start = out.size();
    // A first guess that fits most keys; ICU reports the full length when it does not.
    std::size_t room = 16 + static_cast<std::size_t>(text.size()) * 2;
    for (;;) {
        out.resize(start + room);
        const int32_t length =
            ucol_getSortKey(m_collator->collator, reinterpret_cast<const UChar*>(text.utf16()),
                            static_cast<int32_t>(text.size()), reinterpret_cast<uint8_t*>(out.data() + start),
                            static_cast<int32_t>(room));
        if (length <= static_cast<int32_t>(room)) {
            out.resize(start + static_cast<std::size_t>(length)); // the length counts the 0 byte
            return;
        }
        room = static_cast<std::size_t>(length);
    }
}

#else

struct CollationKeys::Collator {};

CollationKeys::CollationKeys(const QLocale&) {}

void CollationKeys::append(QStringView, std::string&) const {}

#endif

CollationKeys::~CollationKeys() = default;
CollationKeys::CollationKeys(CollationKeys&& other) noexcept = default;

bool CollationKeys::isAvailable() const {
    return m_collator != nullptr;
}

} // namespace tivora
