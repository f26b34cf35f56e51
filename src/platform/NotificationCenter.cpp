/*
 * Keeps a list of observers and calls those whose name equals the posted one. The mutex guards the
 * list and the id counter, not the handlers: `post` copies the matching entries under the lock and
 * calls them after releasing it. Entries are shared, so one removed meanwhile stays alive until
 * that post ends, and its atomic flag tells the post to skip it.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace tivora {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, QObject* context,
                                                               Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->context = context;
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(m_mutex);
        entry->id = m_nextId++;
        m_entries.push_back(entry);
    }
    // Connected after the entry is in the list, so that `destroyed` finds it there to remove.
    if (context) {
        const ObserverId id = entry->id;
        // Direct connection: `destroyed` fires on the context's thread while it is being torn down.
        entry->destroyedConnection =
            QObject::connect(context, &QObject::destroyed, [this, id] { removeObserver(id); });
    }
    return entry->id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    // Holds the entry past the lock, so that whatever its handler captured is not destroyed while
    // the mutex is held.
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [id](const auto& entry) { return entry->id == id; });
        if (it == m_entries.end()) {
            return;
        }
        removed = *it;
        m_entries.erase(it);
    }
    removed->active = false;
    QObject::disconnect(removed->destroyedConnection);
}

// A null `context` matches the observers added without one and removes them all.
void NotificationCenter::removeObservers(const QObject* context) {
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard lock(m_mutex);
        // Stable, because delivery follows list order: taking B out of A, B, C must leave A before
        // C.
        const auto middle =
            std::stable_partition(m_entries.begin(), m_entries.end(),
                                  [context](const auto& entry) { return entry->context != context; });
        removed.assign(middle, m_entries.end());
        m_entries.erase(middle, m_entries.end());
    }
    for (const auto& entry : removed) {
        entry->active = false;
        QObject::disconnect(entry->destroyedConnection);
    }
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification) {
    // An observer added by a handler during this post is not in this copy and first hears a later
    // one.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_entries) {
            if (entry->name == notification.name) {
                targets.push_back(entry);
            }
        }
    }
    // Handlers run without the lock, so they may post, add or remove observers themselves; an observer
    // removed by an earlier handler of this same post is skipped.
    for (const auto& entry : targets) {
        if (entry->active) {
            entry->handler(notification);
        }
    }
}

} // namespace tivora
