/*
 * Shares out a fixed amount of time among the answers of one listing. The budget is set at
 * construction, and next_answer is to be called before each read, since it also lowers the
 * context's own timeout when less than that is left.
 */
#include "iio_listing_time.h"

namespace pacsdk::tool
{

IioListingTime::IioListingTime(iio_context* context, std::chrono::milliseconds answer_timeout)
    : m_context(context), m_answer_timeout(answer_timeout),
      m_listing(answer_timeout * answers_in_a_listing), m_context_timeout(answer_timeout)
{
}

Result<Deadline> IioListingTime::next_answer()
{
    const std::chrono::milliseconds left(m_listing.left_ms());
    if (left <= std::chrono::milliseconds(0))
        return failed(FailureKind::timeout,
                      "the listing stops after " + std::to_string(m_listing.budget().count()) +
                          " ms, " + std::to_string(answers_in_a_listing) + " times its timeout");
    // Changing the context's timeout costs an exchange with iiod: only for the last answers.
    if (left < m_context_timeout) {
        // With a timeout of 2000 ms the budget is 20000 ms; when 500 ms are left, the context is
        // set to 500. libiio returns a negative errno value on failure, hence the changed sign.
        const int set = iio_context_set_timeout(m_context, static_cast<unsigned>(left.count()));
        if (set < 0)
            return failed_with_errno("cannot set the context's timeout", -set);
        // Remembered so that the next call compares with what the context now has.
        m_context_timeout = left;
    }
    return Deadline(std::min(left, m_answer_timeout));
}

bool IioListingTime::ends_the_listing(const Failure& failure)
{
    return failure.kind == FailureKind::timeout || failure.kind == FailureKind::closed;
}

} // namespace pacsdk::tool
