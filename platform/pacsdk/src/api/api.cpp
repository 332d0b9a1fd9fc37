// The four exported entry points. Each checks its arguments before anything else and has one
// way to fail: false (or a null handle) with nothing stored, and for a read one line on
// standard error that says why. No exception leaves the library.
#include "PACSDK.h"
#include "api/library.h"
#include "api/module_read.h"
#include "common/failure.h"
#include "common/read_failure.h"

#include <algorithm>
#include <array>

namespace
{

using namespace pacsdk;

// The order matters: the null test must precede every use of the backplane, and a refused file is
// reported as such, whatever the slot.
Result<const Module*> module_in(const Backplane* backplane, int16_t slot)
{
    if (backplane == nullptr)
        return failed(FailureKind::not_found,
                      "not a port that uart_Open gave out, or one already closed");
    if (!backplane->refusal.empty())
        return failed(FailureKind::refused,
                      "backplane configuration refused (" + backplane->refusal + ")");
    if (slot < 0 || slot >= slot_count)
        return failed(FailureKind::not_found, "no such slot; slots are numbered " + slot_numbers());
    if (const Module* module = backplane->module_in(slot))
        return module;
    return failed(FailureKind::not_found, "no module in this slot");
}

// The module that a read addresses, or null once the refusal has been reported.
const Module* addressed_module(const Backplane* backplane, int16_t slot)
{
    const Result<const Module*> module = module_in(backplane, slot);
    if (!module)
        report_read_failure(slot, "", module.error().text);
    // An error becomes a null pointer, so callers test one pointer and need not report again.
    return module.value_or(nullptr);
}

// Checks a single-channel read before the module is contacted; the first rule broken gives the
// message.
Result<> one_value_fits(const Module& module, int16_t channel, int16_t total, const float* value)
{
    if (value == nullptr)
        return failed(FailureKind::refused, "no place for the value (a null pointer)");
    if (channel < 0 || channel >= module.channels)
        return failed(FailureKind::not_found, "channel " + std::to_string(channel) +
                                                  " is not on the module, which has " +
                                                  std::to_string(module.channels) + " channels");
    // The total must match exactly: for a module with 8 channels, 16 is refused even when the
    // channel itself exists.
    if (total != module.channels)
        return failed(FailureKind::refused, "the module has " + std::to_string(module.channels) +
                                                " channels, not " + std::to_string(total));
    return {};
}

// Always returns false, so that a caller can report and leave in one statement.
bool refused(int16_t slot, const Backplane& backplane, const Module& module, const Failure& failure)
{
    report_read_failure(slot, module.transport->where(backplane, module), failure.text);
    return false;
}

bool read_one(HANDLE handle, int16_t slot, int16_t channel, int16_t total, float* value)
{
    // This shared pointer keeps the backplane, and the module found on it, alive for the whole
    // read, even if another thread closes the port meanwhile.
    const std::shared_ptr<const Backplane> backplane = library().ports.backplane_of(handle);
    const Module* module = addressed_module(backplane.get(), slot);
    if (backplane == nullptr || module == nullptr)
        return false;
    if (const Result<> fits = one_value_fits(*module, channel, total, value); !fits)
        return refused(slot, *backplane, *module, fits.error());
    // Reading into a local leaves the caller's value untouched when the read fails.
    float read = 0.0f;
    if (!read_module(*backplane, *module, channel, 1, &read))
        return false;
    *value = read;
    return true;
}

bool read_all(HANDLE handle, int16_t slot, float* values, uint32_t capacity, int32_t* count)
{
    const std::shared_ptr<const Backplane> backplane = library().ports.backplane_of(handle);
    const Module* module = addressed_module(backplane.get(), slot);
    if (backplane == nullptr || module == nullptr)
        return false;
    // Null values are accepted with a capacity of 0, which lets a caller ask for the channel count
    // alone; the module is still read.
    if (count == nullptr || (values == nullptr && capacity > 0))
        return refused(slot, *backplane, *module,
                       {FailureKind::refused, "no place for the values (a null pointer)"});
    // Holds the whole module whatever the caller's capacity, so a module must not have more than
    // max_channels channels.
    std::array<float, max_channels> read{};
    if (!read_module(*backplane, *module, 0, module->channels, read.data()))
        return false;
    const uint32_t channels = static_cast<uint32_t>(module->channels);
    // With 8 channels, a capacity of 4 stores the first 4 and a capacity of 32 stores 8. The count
    // is 8 in both cases, so a caller can tell that its array was too short.
    std::copy_n(read.begin(), std::min(capacity, channels), values);
    *count = module->channels;
    return true;
}

HANDLE open_port()
{
    // Each open fetches the backplane again, which also closes connections that it no longer
    // names.
    return library().ports.open(backplane_for_reads());
}

} // namespace

extern "C" {

// C callers cannot handle a C++ exception, so whatever is thrown, such as a failed allocation,
// becomes the ordinary failure value. The other entry points do the same.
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
        // A handle that the registry does not close and an exception both give -1.
        return library().ports.close(port) ? 0 : -1;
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
