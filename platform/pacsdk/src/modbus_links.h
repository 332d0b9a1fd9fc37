// The Modbus connections of one port, one per distinct device, made at the first read that
// needs them and dropped after any failure.
#pragma once

#include "backplane.h"

#include <modbus.h>

#include <vector>

namespace pacsdk
{

class ModbusLinks
{
public:
    explicit ModbusLinks(std::size_t count);
    ~ModbusLinks();
    ModbusLinks(const ModbusLinks&) = delete;
    ModbusLinks& operator=(const ModbusLinks&) = delete;

    // The connection for the link, connecting it first if needed; null when that fails.
    modbus_t* connected(std::size_t link, const LinkSettings& settings, int timeout_ms);

    // After a timeout or a bad answer a late reply could put the stream out of step, so the
    // connection is closed and the next read connects afresh.
    void drop(std::size_t link);

private:
    std::vector<modbus_t*> m_contexts;
};

} // namespace pacsdk
