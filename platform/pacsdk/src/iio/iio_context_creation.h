// Making one libiio context within a read's deadline. libiio gives each step of a network
// context's creation five seconds of its own, far longer than a read may take, so a network
// context is made on a thread of its own; a read that stops waiting leaves that thread to
// destroy what it makes too late. A local context is made at once.
#pragma once

#include "common/deadline.h"

#include <iio.h>

#include <memory>
#include <string>

namespace pacsdk
{

class IioContextCreation
{
public:
    // Starts making the context for the URI, with timeout_ms for each of its later answers.
    IioContextCreation(const std::string& uri, unsigned timeout_ms);
    ~IioContextCreation();
    IioContextCreation(const IioContextCreation&) = delete;
    IioContextCreation& operator=(const IioContextCreation&) = delete;

    // True once the creation has ended, false when the deadline came first.
    bool wait_until(const Deadline& deadline);

    // After the end: the context, now the caller's, or null with the errno value in error.
    iio_context* take(int& error);

    unsigned timeout_ms() const { return m_timeout_ms; }

    struct Outcome;

private:
    std::shared_ptr<Outcome> m_outcome;
    unsigned m_timeout_ms;
};

} // namespace pacsdk
