/*
 * Interns texts: under one mutex a text is looked up by value, and its first request copies the
 * characters into memory kept for the process, which later requests share.
 */
#include "catalog/SharedText.h"

#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace tivora {

namespace {

struct Store {
    std::mutex mutex;
    QHash<QString, QString> kept; // text -> the kept copy
    std::vector<std::unique_ptr<char16_t[]>> characters;
};

Store& store() {
    // Never destroyed: products made during shutdown may still point at the texts.
    static Store* instance = new Store;
    return *instance;
}

} // namespace

QString SharedText::get(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.kept.constFind(text);
    if (it == s.kept.constEnd()) {
        auto characters = std::make_unique<char16_t[]>(static_cast<std::size_t>(text.size()));
        std::copy(text.constData(), text.constData() + text.size(),
                  reinterpret_cast<QChar*>(characters.get()));
        const QString kept =
            QString::fromRawData(reinterpret_cast<const QChar*>(characters.get()), text.size());
        // Moving the owner leaves the array where it is, so `kept` stays valid as the vector
        // grows.
        s.characters.push_back(std::move(characters));
        // The table key is a separate deep copy, because `text` may itself wrap outside data that
        // ends earlier.
        it = s.kept.insert(QString(text.constData(), text.size()), kept);
    }
    return it.value();
}

} // namespace tivora
