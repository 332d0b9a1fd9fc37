// Any file as the backplane file: it is refused with a fault, or every module it gives can
// be read with one request, is addressed to a real unit of its transport and a real register
// range, scales every raw value to a finite float, and names a link that exists; an IIO module
// names a context, a device and one channel id for each of its channels. Nothing else may come
// out, an exception least of all.
#include "backplane/backplane_file.h"
#include "iio/iio_address.h"
#include "modbus/modbus_address.h"
#include "modbus/value_format.h"
#include "transport/transports.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The file lives in memory, so that a run writes nothing to the disk.
const std::string& fileWith(const uint8_t* data, size_t size)
{
    static const int file = memfd_create("backplane.toml", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    require(file >= 0 && ftruncate(file, 0) == 0);
    require(pwrite(file, data, size, 0) == static_cast<ssize_t>(size));
    return path;
}

void checkModbus(const pacsdk::Module& module, const pacsdk::ModbusAddress& address,
                 const pacsdk::Backplane& backplane)
{
    const int registers = module.channels * pacsdk::registers_per_channel(address.format);
    require(address.link < backplane.shared.of<pacsdk::ModbusLinks>().links.size());
    // Over TCP a unit may be 0 or 255, as gateways and devices addressed by their IP want; a
    // serial line's units are 1 to 247.
    const bool over_tcp = module.transport == &pacsdk::tcp_transport;
    require(address.unit >= (over_tcp ? 0 : 1) && address.unit <= (over_tcp ? 255 : 247));
    require(registers <= pacsdk::max_request_registers);
    require(address.first_register >= 0 && address.first_register + registers <= 65536);
    require(address.timeout_ms >= 1 && address.timeout_ms <= 60000);
    require(std::isfinite(address.scaling.scale) && std::isfinite(address.scaling.offset));
    require(!pacsdk::raw_value_beyond_float_range(address.format, address.scaling));
}

void checkIio(const pacsdk::Module& module, const pacsdk::IioAddress& address)
{
    require(address.context == "local:" || address.context.rfind("ip:", 0) == 0);
    require(!address.device.empty());
    require(address.channel_ids.size() == static_cast<std::size_t>(module.channels));
    for (const std::string& id : address.channel_ids)
        require(!id.empty());
    require(address.timeout_ms >= 1 && address.timeout_ms <= 60000);
    require(std::isfinite(address.scaling.scale) && std::isfinite(address.scaling.offset));
}

void checkBackplane(const pacsdk::Backplane& backplane)
{
    for (int slot = 0; slot < pacsdk::slot_count; ++slot) {
        const pacsdk::Module* module = backplane.module_in(slot);
        if (module == nullptr)
            continue;
        require(module->slot == slot);
        require(module->channels >= 1 && module->channels <= pacsdk::max_channels);
        if (const auto* address = std::any_cast<pacsdk::ModbusAddress>(&module->address))
            checkModbus(*module, *address, backplane);
        if (const auto* address = std::any_cast<pacsdk::IioAddress>(&module->address))
            checkIio(*module, *address);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& file = fileWith(data, size);
    try {
        checkBackplane(pacsdk::read_backplane_file(file));
    } catch (const pacsdk::ConfigFault& fault) {
        // The user is told the line of every fault, and what is wrong there.
        require(fault.line > 0 && !fault.what.empty());
    }
    return 0;
}
