// A backend reads the channels of one module. Each backend lives in its own file behind one
// of these, chosen per slot when the backplane is loaded.
#pragma once

namespace pacsdk
{

struct Module;
class Port;

struct Backend {
    // Reads channels first to first + count - 1 in one exchange with the module into values,
    // which the caller passes on only after success. The caller has checked the range.
    bool (*read)(Port& port, const Module& module, int first, int count, float* values);
};

extern const Backend simulated_backend;
extern const Backend modbus_backend;
extern const Backend iio_backend;

} // namespace pacsdk
