// A port: what uart_Open hands out. It holds the backplane as it was when opened; the
// connections its reads use belong to the library's pool of links, not to the port.
#pragma once

#include "backplane.h"

namespace pacsdk
{

class Port
{
public:
    explicit Port(Backplane backplane);

    const Backplane& backplane() const { return m_backplane; }

private:
    Backplane m_backplane;
};

} // namespace pacsdk
