// A port: what uart_Open hands out. It holds the backplane as it was when opened and the
// connections made for it, which it closes when it is destroyed.
#pragma once

#include "backplane.h"
#include "modbus_links.h"

namespace pacsdk
{

class Port
{
public:
    explicit Port(Backplane backplane);

    const Backplane& backplane() const { return m_backplane; }
    ModbusLinks& links() { return m_links; }

private:
    Backplane m_backplane;
    ModbusLinks m_links;
};

} // namespace pacsdk
