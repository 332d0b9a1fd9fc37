// The libmodbus functions the library calls, as stubs of their own names that call into
// libmodbus once it is loaded; nothing calls them before a Modbus transport has found it
// loaded.
#include "modbus/libmodbus_calls.h"

#include "transport/lazy_calls.h"

#include <modbus.h>

// Each function: its result, name, parameters and the arguments passed on.
#define LIBMODBUS_CALLS(CALL)                                                                      \
    CALL(modbus_t*, modbus_new_tcp, (const char* ip, int port), (ip, port))                        \
    CALL(modbus_t*, modbus_new_rtu,                                                                \
         (const char* device, int baud, char parity, int data_bit, int stop_bit),                  \
         (device, baud, parity, data_bit, stop_bit))                                               \
    CALL(int, modbus_connect, (modbus_t * ctx), (ctx))                                             \
    CALL(void, modbus_close, (modbus_t * ctx), (ctx))                                              \
    CALL(void, modbus_free, (modbus_t * ctx), (ctx))                                               \
    CALL(int, modbus_get_socket, (modbus_t * ctx), (ctx))                                          \
    CALL(int, modbus_set_socket, (modbus_t * ctx, int s), (ctx, s))                                \
    CALL(int, modbus_set_slave, (modbus_t * ctx, int slave), (ctx, slave))                         \
    CALL(int, modbus_rtu_set_serial_mode, (modbus_t * ctx, int mode), (ctx, mode))                 \
    CALL(int, modbus_rtu_set_rts, (modbus_t * ctx, int mode), (ctx, mode))                         \
    CALL(int, modbus_rtu_set_rts_delay, (modbus_t * ctx, int us), (ctx, us))                       \
    CALL(int, modbus_set_response_timeout, (modbus_t * ctx, uint32_t to_sec, uint32_t to_usec),    \
         (ctx, to_sec, to_usec))                                                                   \
    CALL(int, modbus_set_byte_timeout, (modbus_t * ctx, uint32_t to_sec, uint32_t to_usec),        \
         (ctx, to_sec, to_usec))                                                                   \
    CALL(int, modbus_send_raw_request,                                                             \
         (modbus_t * ctx, const uint8_t* raw_req, int raw_req_length),                             \
         (ctx, raw_req, raw_req_length))                                                           \
    CALL(int, modbus_receive_confirmation, (modbus_t * ctx, uint8_t * rsp), (ctx, rsp))            \
    CALL(const char*, modbus_strerror, (int errnum), (errnum))

// The table is passed by its bare name, which the preprocessor leaves unexpanded until the macro
// applies it to a CALL of its own. Each row's parentheses keep a parameter list together as one
// macro argument: (const char* ip, int port) would otherwise split at its comma. The names are
// repeated in the last argument because the preprocessor cannot extract them from the typed list,
// so both must keep the same order. A new libmodbus function needs a row here whose result and
// parameter types agree with modbus.h, and CALL must also work for a void result, as modbus_close
// and modbus_free have.
PACSDK_LAZY_LIBRARY(libmodbus, PACSDK_LIBMODBUS_SONAME, LIBMODBUS_CALLS)
