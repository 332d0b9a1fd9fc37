// Why something failed: a kind that code can tell apart, and the text that the failure line
// shows, both made here. A read's line prints the text as it is; code that must act on the
// cause asks the kind.
#pragma once

#include "common/deadline.h"

#include <tl/expected.hpp>

#include <string>
#include <string_view>

namespace pacsdk
{

enum class FailureKind {
    // The deadline passed.
    timeout,
    // The peer or the system said no: a refused connection, a permission, a bad file.
    refused,
    // No such name, device, channel or address.
    not_found,
    // The peer went away or closed the connection.
    closed,
    // An answer came that is not the answer asked for.
    bad_answer,
    // The system ran out of something: descriptors, memory.
    exhausted,
};

struct Failure {
    FailureKind kind;
    std::string text;
};

template <class Value = void> using Result = tl::expected<Value, Failure>;

inline tl::unexpected<Failure> failed(FailureKind kind, std::string text)
{
    return tl::unexpected<Failure>(Failure{kind, std::move(text)});
}

// "timeout after N ms DOING".
inline tl::unexpected<Failure> timed_out(const Deadline& deadline, const std::string& doing)
{
    return failed(FailureKind::timeout, deadline.expired_while(doing));
}

// "WHAT: the system's text for error", of the kind that error is.
tl::unexpected<Failure> failed_with_errno(const std::string& what, int error);

} // namespace pacsdk
