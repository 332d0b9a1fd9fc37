// A port: what uart_Open hands out. It holds the backplane as it was when opened, shared with
// the other ports opened while the file stayed as it was; the Modbus connections and the IIO
// contexts its reads use belong to the library, not to the port.
#pragma once

#include "backplane.h"

#include <memory>

namespace pacsdk
{

class Port
{
public:
    explicit Port(std::shared_ptr<const Backplane> backplane);

    const Backplane& backplane() const { return *m_backplane; }

private:
    std::shared_ptr<const Backplane> m_backplane;
};

} // namespace pacsdk
