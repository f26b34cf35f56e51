#pragma once

#include <cstddef>
#include <pthread.h>

namespace tivora::test {

// While it lives, every thread started with the default attributes (std::thread, std::jthread) fails
// to start, as when its stack cannot be mapped for want of address space: the default stack asked for is
// larger than any address space. Threads that already run are not touched.
class ThreadStartFailure {
public:
    ThreadStartFailure() {
        m_saved = ::pthread_getattr_default_np(&m_previous) == 0;
        pthread_attr_t huge;
        ::pthread_attr_init(&huge);
        ::pthread_attr_setstacksize(&huge, std::size_t(1) << 52);
        ::pthread_setattr_default_np(&huge);
        ::pthread_attr_destroy(&huge);
    }
    ~ThreadStartFailure() {
        if (m_saved) {
            ::pthread_setattr_default_np(&m_previous);
            ::pthread_attr_destroy(&m_previous);
        }
    }
    ThreadStartFailure(const ThreadStartFailure&) = delete;
    ThreadStartFailure& operator=(const ThreadStartFailure&) = delete;

private:
    pthread_attr_t m_previous;
    bool m_saved = false;
};

} // namespace tivora::test
