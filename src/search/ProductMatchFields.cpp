#include "search/ProductMatchFields.h"

#include "catalog/Parallel.h"
#include "catalog/StorageCapacity.h"
#include "platform/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace tivora {

namespace {

// Joins the lower-cased fields. A needle without this character cannot match across two fields, so one
// search over the joined text answers for all four.
constexpr char16_t fieldSeparator = u'\x1f';

// The storage pattern needs a digit right before "GB", "TB", "Go" or "To"; most names have none, and
// then the pattern need not run at all.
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

// Runs `work` over [0, count) on a few threads, or all of it here when one of them cannot start:
// the texts are needed, and a search must not fail for want of a thread. `work` must give the same
// result when it runs again over positions it has done.
template <typename Work>
void forEachPosition(std::size_t count, std::size_t minimumChunk, Work&& work) {
    try {
        parallelFor(count, minimumChunk, work);
    } catch (const std::system_error&) {
        work(std::size_t(0), count);
    }
}

} // namespace

// A derivation handed to the pool. Whoever claims it first runs it: the pool's thread, or the first use
// when that comes before (so a use never waits for a thread that has not taken it, or could not start).
class ProductMatchFields::Preparation {
public:
    explicit Preparation(std::vector<Source> sources)
        : m_sources(std::move(sources)) {}

    // Derives the texts unless another has claimed them. Throws nothing: a derivation that fails (its
    // helper threads cannot start) leaves no result, and the first use derives them on its own.
    void runIfUnclaimed() {
        if (m_claimed.exchange(true)) {
            return;
        }
        std::shared_ptr<Derived> derived;
        try {
            derived = std::make_shared<Derived>();
            deriveStorage(m_sources, *derived);
            deriveLowercase(m_sources, *derived);
        } catch (...) {
            derived.reset();
        }
        std::lock_guard lock(m_mutex);
        m_result = std::move(derived);
        m_done = true;
        m_ready.notify_all();
    }

    // Runs the derivation here when no thread has taken it yet, else waits for it; null when it failed.
    std::shared_ptr<Derived> take() {
        runIfUnclaimed();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_done; });
        return std::move(m_result);
    }

private:
    const std::vector<Source> m_sources;
    std::atomic<bool> m_claimed = false;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_done = false;
    std::shared_ptr<Derived> m_result;
};

ProductMatchFields::~ProductMatchFields() {
    // A derivation still running owns its inputs and result; it ends on its own.
}

void ProductMatchFields::reset(const std::vector<Product>* products) {
    m_products = products;
    m_derived = Derived();
    m_storageBuilt = false;
    m_lowercaseBuilt = false;
    m_prepared.reset();
}

std::vector<ProductMatchFields::Source> ProductMatchFields::sources() const {
    std::vector<Source> sources;
    if (!m_products) {
        return sources;
    }
    sources.reserve(m_products->size());
    for (const Product& product : *m_products) {
        sources.push_back({product.name, product.mpn, product.specifications});
    }
    return sources;
}

void ProductMatchFields::prepareInBackground() {
    if (!m_products || m_products->empty() || m_storageBuilt || m_prepared) {
        return;
    }
    m_prepared = std::make_shared<Preparation>(sources());
    // Refused when no thread can take it; the first use then derives the texts itself.
    (void)WorkerPool::shared().start([prepared = m_prepared] { prepared->runIfUnclaimed(); });
}

void ProductMatchFields::adoptPrepared() {
    if (!m_prepared) {
        return;
    }
    const std::shared_ptr<Preparation> prepared = std::move(m_prepared);
    if (std::shared_ptr<Derived> derived = prepared->take()) {
        m_derived = std::move(*derived);
        m_storageBuilt = true;
        m_lowercaseBuilt = true;
    }
}

void ProductMatchFields::deriveStorage(const std::vector<Source>& sources, Derived& derived) {
    derived.storage.assign(sources.size(), QString());
    forEachPosition(sources.size(), minimumChunk, [&](size_t begin, size_t end) {
        for (size_t position = begin; position < end; ++position) {
            const Source& source = sources[position];
            if (!mayHoldStorageSize(source.name)) {
                continue;
            }
            // Names whose sizes are already the specifications (every catalogue product) share that text.
            QString storage = extractStorageCapacity(source.name);
            derived.storage[position] = storage == source.specifications ? source.specifications : storage;
        }
    });
}

void ProductMatchFields::deriveLowercase(const std::vector<Source>& sources, Derived& derived) {
    derived.lowercase.assign(sources.size(), QString());
    derived.fieldEnds.assign(sources.size(), {});
    forEachPosition(sources.size(), minimumChunk, [&](size_t begin, size_t end) {
        for (size_t position = begin; position < end; ++position) {
            const Source& source = sources[position];
            const QString& storage = derived.storage[position];
            std::array<qsizetype, 3>& ends = derived.fieldEnds[position];
            QString joined;
            joined.reserve(source.name.size() + source.mpn.size() + source.specifications.size() +
                           storage.size() + 3);
            joined.append(source.name);
            ends[0] = joined.size();
            joined.append(QChar(fieldSeparator));
            joined.append(source.mpn);
            ends[1] = joined.size();
            joined.append(QChar(fieldSeparator));
            joined.append(source.specifications);
            ends[2] = joined.size();
            joined.append(QChar(fieldSeparator));
            joined.append(storage);

            // Most texts are plain ASCII; those are lower-cased in place, the rest by Qt's full mapping.
            QChar* text = joined.data();
            bool ascii = true;
            for (qsizetype at = 0; at < joined.size(); ++at) {
                const char16_t unit = text[at].unicode();
                if (unit >= 0x80) {
                    ascii = false;
                    break;
                }
                if (unit >= u'A' && unit <= u'Z') {
                    text[at] = QChar(char16_t(unit + 32));
                }
            }
            if (!ascii) {
                QString lowered = joined.toLower();
                if (lowered.size() != joined.size()) {
                    // A letter whose small form is longer (İ): place the field ends field by field.
                    const qsizetype name = source.name.toLower().size(), mpn = source.mpn.toLower().size(),
                                    specifications = source.specifications.toLower().size();
                    ends = {name, name + 1 + mpn, name + 2 + mpn + specifications};
                }
                joined = std::move(lowered);
            }
            derived.lowercase[position] = std::move(joined);
        }
    });
}

void ProductMatchFields::ensureStorageTexts() {
    adoptPrepared();
    if (m_storageBuilt) {
        return;
    }
    m_storageBuilt = true;
    deriveStorage(sources(), m_derived);
}

void ProductMatchFields::ensureLowercase() {
    ensureStorageTexts();
    if (m_lowercaseBuilt) {
        return;
    }
    m_lowercaseBuilt = true;
    deriveLowercase(sources(), m_derived);
}

const QString& ProductMatchFields::storageText(int position) {
    ensureStorageTexts();
    return m_derived.storage[position];
}

bool ProductMatchFields::lowercaseContains(int position, QStringView loweredNeedle) {
    ensureLowercase();
    const QString& joined = m_derived.lowercase[position];
    if (!loweredNeedle.contains(QChar(fieldSeparator))) {
        return joined.contains(loweredNeedle);
    }
    // The needle itself holds the separator: look into each field on its own.
    const auto& ends = m_derived.fieldEnds[position];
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
    return {product.name, product.mpn, product.specifications, m_derived.storage[position]};
}

} // namespace tivora
