// The libiio functions the library calls, as stubs of their own names that call into libiio
// once it is loaded; nothing calls them before the IIO transport has found it loaded.
#include "iio/libiio_calls.h"

#include "transport/lazy_calls.h"

#include <iio.h>

using AttributeSeen = int (*)(iio_channel* chn, const char* attr, const char* val, size_t len,
                              void* d);

// Each function: its result, name, parameters and the arguments passed on.
#define LIBIIO_CALLS(CALL)                                                                         \
    CALL(iio_context*, iio_create_context_from_uri, (const char* uri), (uri))                      \
    CALL(void, iio_context_destroy, (iio_context * ctx), (ctx))                                    \
    CALL(int, iio_context_set_timeout, (iio_context * ctx, unsigned int timeout_ms),               \
         (ctx, timeout_ms))                                                                        \
    CALL(iio_device*, iio_context_find_device, (const iio_context* ctx, const char* name),         \
         (ctx, name))                                                                              \
    CALL(unsigned int, iio_context_get_devices_count, (const iio_context* ctx), (ctx))             \
    CALL(iio_device*, iio_context_get_device, (const iio_context* ctx, unsigned int index),        \
         (ctx, index))                                                                             \
    CALL(const char*, iio_device_get_id, (const iio_device* dev), (dev))                           \
    CALL(const char*, iio_device_get_name, (const iio_device* dev), (dev))                         \
    CALL(unsigned int, iio_device_get_channels_count, (const iio_device* dev), (dev))              \
    CALL(iio_channel*, iio_device_get_channel, (const iio_device* dev, unsigned int index),        \
         (dev, index))                                                                             \
    CALL(const char*, iio_channel_get_id, (const iio_channel* chn), (chn))                         \
    CALL(bool, iio_channel_is_output, (const iio_channel* chn), (chn))                             \
    CALL(iio_channel*, iio_device_find_channel,                                                    \
         (const iio_device* dev, const char* name, bool output), (dev, name, output))              \
    CALL(const iio_device*, iio_channel_get_device, (const iio_channel* chn), (chn))               \
    CALL(const char*, iio_channel_attr_get_filename, (const iio_channel* chn, const char* attr),   \
         (chn, attr))                                                                              \
    CALL(const char*, iio_channel_find_attr, (const iio_channel* chn, const char* name),           \
         (chn, name))                                                                              \
    CALL(ssize_t, iio_channel_attr_read,                                                           \
         (const iio_channel* chn, const char* attr, char* dst, size_t len), (chn, attr, dst, len)) \
    CALL(int, iio_channel_attr_read_all, (iio_channel * chn, AttributeSeen cb, void* data),        \
         (chn, cb, data))

// Passes the list by name, so that each row is expanded with a CALL supplied from outside this
// list. The parameters and the arguments of a row stand in their own parentheses, which keeps
// their commas from splitting the row: iio_context_set_timeout takes two parameters, yet they fill
// one macro argument. The names in the last column must repeat those of the parameters, in the
// order libiio expects them. Since iio.h is included, a row's types have to agree with the
// declaration there. A further libiio function needs a row of its own to get a stub.
PACSDK_LAZY_LIBRARY(libiio, PACSDK_LIBIIO_SONAME, LIBIIO_CALLS)
