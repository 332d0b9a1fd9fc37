/*
 * Makes a Failure from an errno value: the number picks the kind and strerror supplies the text.
 */
#include "common/failure.h"

#include <cerrno>
#include <cstring>

namespace pacsdk
{

namespace
{

FailureKind kind_of(int error)
{
    switch (error) {
    case ETIMEDOUT:
        return FailureKind::timeout;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EHOSTUNREACH:
    case ENETUNREACH:
        return FailureKind::not_found;
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
        return FailureKind::closed;
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
        return FailureKind::exhausted;
    // Anything not listed, such as EACCES or ECONNREFUSED, counts as refused, so every error has a
    // kind.
    default:
        return FailureKind::refused;
    }
}

} // namespace

tl::unexpected<Failure> failed_with_errno(const std::string& what, int error)
{
    return failed(kind_of(error), what + ": " + std::strerror(error));
}

} // namespace pacsdk
