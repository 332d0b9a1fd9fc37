// The four exported entry points. Each checks its arguments before anything else and has one
// way to fail: false (or a null handle) with nothing stored. No exception leaves the library.
#include "PACSDK.h"
#include "backend.h"
#include "port_registry.h"

#include <algorithm>
#include <array>

namespace
{

using namespace pacsdk;

const Module* module_of(Port* port, int16_t slot)
{
    return port == nullptr ? nullptr : port->backplane().module_in(slot);
}

bool read_one(HANDLE handle, int16_t slot, int16_t channel, int16_t total, float* value)
{
    Port* port = live_port(handle);
    const Module* module = module_of(port, slot);
    if (module == nullptr || value == nullptr || channel < 0 || channel >= module->channels ||
        total != module->channels)
        return false;
    float read = 0.0f;
    if (!module->backend->read(*port, *module, channel, 1, &read))
        return false;
    *value = read;
    return true;
}

bool read_all(HANDLE handle, int16_t slot, float* values, uint32_t capacity, int32_t* count)
{
    Port* port = live_port(handle);
    const Module* module = module_of(port, slot);
    if (module == nullptr || count == nullptr || (values == nullptr && capacity > 0))
        return false;
    std::array<float, max_channels> read{};
    if (!module->backend->read(*port, *module, 0, module->channels, read.data()))
        return false;
    const uint32_t channels = static_cast<uint32_t>(module->channels);
    std::copy_n(read.begin(), std::min(capacity, channels), values);
    *count = module->channels;
    return true;
}

} // namespace

extern "C" {

HANDLE uart_Open(const char*)
{
    try {
        return register_port(std::make_unique<Port>(load_backplane()));
    } catch (...) {
        return nullptr;
    }
}

int uart_Close(HANDLE port)
{
    return close_port(port) ? 0 : -1;
}

bool pac_ReadAI(HANDLE port, int16_t slot, int16_t channel, int16_t totalChannels, float* value)
{
    try {
        return read_one(port, slot, channel, totalChannels, value);
    } catch (...) {
        return false;
    }
}

bool pac_ReadAIAllExt(HANDLE port, int16_t slot, float* values, uint32_t capacity, int32_t* count)
{
    try {
        return read_all(port, slot, values, capacity, count);
    } catch (...) {
        return false;
    }
}

} // extern "C"
