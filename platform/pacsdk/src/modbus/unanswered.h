// Why an exchange on a Modbus link brought no registers, and what that leaves of the link:
// the kind says the cause, `link` whether the link may be used again or the request repeated.
#pragma once

#include "common/failure.h"

#include <tl/expected.hpp>

namespace pacsdk
{

struct Unanswered {
    enum class Link {
        // Found closed by the peer before any byte of the answer: repeating the request on a
        // new connection is safe, since a read changes nothing at the device.
        closed_before_answer,
        // A whole answer came and was refused (an exception, too few registers, another
        // unit): the link is still in step and stays.
        in_step,
        // What is left on the link has no known meaning.
        out_of_step,
    };
    Link link = Link::out_of_step;
    Failure failure;
};

template <class Value> using Answered = tl::expected<Value, Unanswered>;

inline tl::unexpected<Unanswered> unanswered(Unanswered::Link link, Failure failure)
{
    return tl::unexpected<Unanswered>(Unanswered{link, std::move(failure)});
}

} // namespace pacsdk
