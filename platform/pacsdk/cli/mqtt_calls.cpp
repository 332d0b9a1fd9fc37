// Eclipse Paho's asynchronous MQTT client with TLS, loaded only when pacsdk publish first needs
// it, so that every other command starts as fast as it did without it.
#include "mqtt_calls.h"

#include "transport/lazy_calls.h"

// One entry per function of the library: return type, name, parameter list, then the same
// parameters' names in the same order, for passing a call on. The lists stand in parentheses so
// that their commas do not split them into further macro arguments. Types and order have to match
// the declarations in MQTTAsync.h. MQTTAsync_free belongs with MQTTAsync_getPendingTokens, whose
// token array the library allocates and the caller gives back through it.
#define PACSDK_MQTT_CALLS(CALL)                                                                    \
    CALL(int, MQTTAsync_createWithOptions,                                                         \
         (MQTTAsync * handle, const char* serverURI, const char* clientId, int persistence_type,   \
          void* persistence_context, MQTTAsync_createOptions* options),                            \
         (handle, serverURI, clientId, persistence_type, persistence_context, options))            \
    CALL(int, MQTTAsync_setConnectionLostCallback,                                                 \
         (MQTTAsync handle, void* context, MQTTAsync_connectionLost* cl), (handle, context, cl))   \
    CALL(int, MQTTAsync_connect, (MQTTAsync handle, const MQTTAsync_connectOptions* options),      \
         (handle, options))                                                                        \
    CALL(int, MQTTAsync_sendMessage,                                                               \
         (MQTTAsync handle, const char* destinationName, const MQTTAsync_message* msg,             \
          MQTTAsync_responseOptions* response),                                                    \
         (handle, destinationName, msg, response))                                                 \
    CALL(int, MQTTAsync_disconnect,                                                                \
         (MQTTAsync handle, const MQTTAsync_disconnectOptions* options), (handle, options))        \
    CALL(void, MQTTAsync_destroy, (MQTTAsync * handle), (handle))                                  \
    CALL(int, MQTTAsync_getPendingTokens, (MQTTAsync handle, MQTTAsync_token * *tokens),           \
         (handle, tokens))                                                                         \
    CALL(void, MQTTAsync_free, (void* memory), (memory))                                           \
    CALL(const char*, MQTTAsync_strerror, (int code), (code))

// Defines the mqtt_library() that the header declares. The list goes in by its name alone, so the
// macro can apply it with a CALL of its own. The "as" in the file name is Paho's asynchronous
// client with TLS, and the 1 is its binary interface's major number.
PACSDK_LAZY_LIBRARY(mqtt_library, "libpaho-mqtt3as.so.1", PACSDK_MQTT_CALLS)
