#pragma once

#include <QLocale>
#include <QStringView>
#include <memory>
#include <string>

namespace tivora {

// Byte sort keys that order texts as a case-insensitive QCollator of `locale` does: two keys compare
// with strcmp as their texts compare, and texts the collator finds equal get equal keys.
//
// Where Qt collates through ICU (Linux), the keys are made by ICU with the collator settings Qt uses,
// straight into the caller's buffer: QCollatorSortKey allocates twice per key and keeps its bytes
// private, which made ordering a large catalogue's names twice as slow. Elsewhere, or for the C locale,
// isAvailable() is false and callers use QCollator itself.
//
// One object per thread: a collator is not shared between threads.
class CollationKeys {
public:
    explicit CollationKeys(const QLocale& locale);
    ~CollationKeys();
    CollationKeys(CollationKeys&& other) noexcept;
    CollationKeys& operator=(CollationKeys&&) = delete;

    bool isAvailable() const;
    // Appends the key of `text` to `out`, 0 byte included.
    void append(QStringView text, std::string& out) const;

private:
    struct Collator;
    std::unique_ptr<Collator> m_collator;
};

} // namespace tivora
