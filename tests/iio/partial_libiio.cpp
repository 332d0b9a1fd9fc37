// A libiio that loads but has only the first function the library calls, as a build too old
// or cut down for it would: the library must refuse it before any call goes through a stub
// left empty.
#include <cerrno>

extern "C" {

struct iio_context;

iio_context* iio_create_context_from_uri(const char* /*uri*/)
{
    errno = ENOSYS;
    return nullptr;
}
}
