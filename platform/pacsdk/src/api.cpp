// The four exported entry points. Each checks its arguments before anything else and has one
// way to fail: false (or a null handle) with nothing stored, and for a read one line on
// standard error that says why. No exception leaves the library.
#include "PACSDK.h"
#include "backend.h"
#include "iio_contexts.h"
#include "link_pool.h"
#include "module_where.h"
#include "port_registry.h"
#include "read_failure.h"

#include <algorithm>
#include <array>

namespace
{

using namespace pacsdk;

// The module that a read addresses, or null once the refusal has been reported.
const Module* addressed_module(const Port* port, int16_t slot)
{
    std::string why;
    const Module* module = nullptr;
    if (port == nullptr)
        why = "not a port that uart_Open gave out, or one already closed";
    else if (!port->backplane().refusal.empty())
        why = "backplane configuration refused (" + port->backplane().refusal + ")";
    else if (slot < 0 || slot >= slot_count)
        why = "no such slot; slots are numbered " + slot_numbers();
    else if (module = port->backplane().module_in(slot); module == nullptr)
        why = "no module in this slot";
    if (!why.empty())
        report_read_failure(slot, "", why);
    return module;
}

bool refused(int16_t slot, const Port& port, const Module& module, const std::string& why)
{
    report_read_failure(slot, module_where(port.backplane(), module), why);
    return false;
}

bool read_one(HANDLE handle, int16_t slot, int16_t channel, int16_t total, float* value)
{
    const std::shared_ptr<Port> port = live_port(handle);
    const Module* module = addressed_module(port.get(), slot);
    if (port == nullptr || module == nullptr)
        return false;
    if (value == nullptr)
        return refused(slot, *port, *module, "no place for the value (a null pointer)");
    if (channel < 0 || channel >= module->channels)
        return refused(slot, *port, *module,
                       "channel " + std::to_string(channel) + " is not on the module, which has " +
                           std::to_string(module->channels) + " channels");
    if (total != module->channels)
        return refused(slot, *port, *module,
                       "the module has " + std::to_string(module->channels) + " channels, not " +
                           std::to_string(total));
    float read = 0.0f;
    if (!module->backend->read(*port, *module, channel, 1, &read))
        return false;
    *value = read;
    return true;
}

bool read_all(HANDLE handle, int16_t slot, float* values, uint32_t capacity, int32_t* count)
{
    const std::shared_ptr<Port> port = live_port(handle);
    const Module* module = addressed_module(port.get(), slot);
    if (port == nullptr || module == nullptr)
        return false;
    if (count == nullptr || (values == nullptr && capacity > 0))
        return refused(slot, *port, *module, "no place for the values (a null pointer)");
    std::array<float, max_channels> read{};
    if (!module->backend->read(*port, *module, 0, module->channels, read.data()))
        return false;
    const uint32_t channels = static_cast<uint32_t>(module->channels);
    std::copy_n(read.begin(), std::min(capacity, channels), values);
    *count = module->channels;
    return true;
}

HANDLE open_port()
{
    std::shared_ptr<const Backplane> backplane = load_backplane();
    // Links and contexts that the file no longer names are closed, so the library holds no
    // more than it names.
    link_pool().keep_only(backplane->links);
    iio_contexts().keep_only(*backplane);
    return register_port(std::make_unique<Port>(std::move(backplane)));
}

} // namespace

extern "C" {

HANDLE uart_Open(const char*)
{
    try {
        return open_port();
    } catch (...) {
        return nullptr;
    }
}

int uart_Close(HANDLE port)
{
    try {
        return close_port(port) ? 0 : -1;
    } catch (...) {
        return -1;
    }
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
