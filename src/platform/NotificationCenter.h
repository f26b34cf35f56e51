#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tivora {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// A process-wide notification centre with plain string names. Delivery is synchronous, on the thread
// that posts, in the order observers were added. An observer tied to a context object goes away with
// that object, so a destroyed view can never be called.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `context` may be null: the observer then lives until removed.
    ObserverId addObserver(const QString& name, QObject* context, Handler handler);
    void removeObserver(ObserverId id);
    void removeObservers(const QObject* context);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    void post(const Notification& notification);

private:
    struct Entry {
        ObserverId id = 0;
        QString name;
        const QObject* context = nullptr;
        Handler handler;
        QMetaObject::Connection destroyedConnection;
        std::atomic<bool> active{true};
    };

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
    ObserverId m_nextId = 1;
};

} // namespace tivora
