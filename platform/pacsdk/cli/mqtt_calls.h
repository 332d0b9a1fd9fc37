// The MQTT client library that pacsdk publish talks to its broker through: its header for the
// types, and the library itself loaded at the first call of mqtt_library().loaded().
#pragma once

#include "transport/shared_library.h"

#include <MQTTAsync.h>

namespace pacsdk
{

SharedLibrary& mqtt_library();

} // namespace pacsdk
