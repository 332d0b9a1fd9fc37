// How long `pacsdk iio` may take over the network: each of iiod's answers at most the
// listing's timeout, and the whole listing at most ten of them, so that an iiod that answers
// slowly ends it within a bound. An answer that did not come in time may still come, and
// would be taken for the next: the context is then used no more, and the listing stops.
#pragma once

#include "common/deadline.h"
#include "common/failure.h"

#include <iio.h>

#include <chrono>

namespace pacsdk::tool
{

inline constexpr std::chrono::milliseconds default_answer_timeout{2000};
inline constexpr int answers_in_a_listing = 10;

class IioListingTime
{
public:
    IioListingTime(iio_context* context, std::chrono::milliseconds answer_timeout);

    // The deadline of the next answer: the timeout, or what is left of the listing's time where
    // that is less; a failure that ends the listing once its time is up.
    Result<Deadline> next_answer();

    // Whether a failed answer leaves the context out of step: it came too late, or not at all.
    static bool ends_the_listing(const Failure& failure);

    std::chrono::milliseconds answer_timeout() const { return m_answer_timeout; }

private:
    iio_context* m_context;
    std::chrono::milliseconds m_answer_timeout;
    Deadline m_listing;
    std::chrono::milliseconds m_context_timeout;
};

} // namespace pacsdk::tool
