#include "platform/QtGlobalPool.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

namespace tivora::QtGlobalPool {

bool keepThreads() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    // Each task holds its thread until all have started: the pool then has as many threads as it may
    // run at once, and each waits for work for ever once released.
    struct Gates {
        QSemaphore started;
        QSemaphore release;
    };
    auto gates = std::make_shared<Gates>();
    const int count = pool.maxThreadCount();
    for (int i = 0; i < count; ++i) {
        pool.start([gates] {
            gates->started.release();
            gates->release.acquire();
        });
    }
    const bool started = gates->started.tryAcquire(count, 3000);
    gates->release.release(count);
    return started;
}

} // namespace tivora::QtGlobalPool
