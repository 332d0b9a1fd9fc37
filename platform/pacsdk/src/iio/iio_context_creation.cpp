#include "iio/iio_context_creation.h"
#include "iio/sigpipe_held.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pacsdk
{

// What the creating thread and the waiting read share; whichever of the two is last frees it.
struct IioContextCreation::Outcome {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    iio_context* context = nullptr;
    int error = 0;
};

namespace
{

// The timeout is set here, inside the wait, because libiio sends it to iiod and waits for the
// answer: that exchange, too, must not outlast the read. libiio 0.24 cuts the port off the URI
// it is given, in place, so it gets a copy of its own that nothing reads again.
iio_context* made_context(std::string uri, unsigned timeout_ms, int& error)
{
    errno = 0;
    iio_context* context = iio_create_context_from_uri(uri.data());
    if (context == nullptr) {
        error = errno != 0 ? errno : EIO;
        return nullptr;
    }
    const int set = iio_context_set_timeout(context, timeout_ms);
    if (set < 0) {
        iio_context_destroy(context);
        error = -set;
        return nullptr;
    }
    return context;
}

void make(const std::shared_ptr<IioContextCreation::Outcome>& outcome, const std::string& uri,
          unsigned timeout_ms)
{
    const SigpipeHeld held;
    int error = 0;
    iio_context* context = made_context(uri, timeout_ms, error);
    const std::lock_guard lock(outcome->mutex);
    if (outcome->abandoned) {
        if (context != nullptr)
            iio_context_destroy(context);
        return;
    }
    outcome->context = context;
    outcome->error = error;
    outcome->done = true;
    outcome->ended.notify_all();
}

} // namespace

IioContextCreation::IioContextCreation(const std::string& uri, unsigned timeout_ms)
    : m_outcome(std::make_shared<Outcome>()), m_timeout_ms(timeout_ms)
{
    // A local context reads sysfs, which waits on nothing, so it is made at once.
    if (uri == "local:")
        make(m_outcome, uri, timeout_ms);
    else
        std::thread(make, m_outcome, uri, timeout_ms).detach();
}

IioContextCreation::~IioContextCreation()
{
    const std::lock_guard lock(m_outcome->mutex);
    if (m_outcome->context != nullptr)
        iio_context_destroy(m_outcome->context);
    m_outcome->context = nullptr;
    m_outcome->abandoned = true;
}

bool IioContextCreation::wait_until(const Deadline& deadline)
{
    std::unique_lock lock(m_outcome->mutex);
    return m_outcome->ended.wait_until(lock, deadline.end(), [this] { return m_outcome->done; });
}

iio_context* IioContextCreation::take(int& error)
{
    const std::lock_guard lock(m_outcome->mutex);
    iio_context* context = m_outcome->context;
    m_outcome->context = nullptr;
    error = m_outcome->error;
    return context;
}

} // namespace pacsdk
