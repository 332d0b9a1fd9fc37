// What every module of an accepted backplane file must be, one check per transport: it can be
// read with one request, is addressed to a real unit and register range, scales every raw value
// to a finite float and names a link that exists; an IIO module names a context, a device and
// one channel id per channel; a hwmon module a chip and one sensor per channel. The fuzzer holds
// every file it accepts to these, and the backplane test holds the table of transports to
// having one each.
#pragma once

#include "backplane/backplane.h"

#include <string_view>

using ModuleCheck = bool (*)(const pacsdk::Module& module, const pacsdk::Backplane& backplane);

// Null for a transport that has no check.
ModuleCheck module_check(std::string_view transport);
