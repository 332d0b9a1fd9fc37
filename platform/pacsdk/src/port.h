// A port: what uart_Open hands out. It holds the backplane as it was when opened, shared with
// the other ports opened while the file stayed as it was; the Modbus connections its reads
// use belong to the library's pool of links, not to the port. Its IIO
// contexts are its own and end with it, so a closed port leaves no iiod connection behind.
#pragma once

#include "backplane.h"
#include "iio_contexts.h"

#include <memory>

namespace pacsdk
{

class Port
{
public:
    explicit Port(std::shared_ptr<const Backplane> backplane);

    const Backplane& backplane() const { return *m_backplane; }
    IioContexts& iio_contexts() { return m_iio_contexts; }

private:
    std::shared_ptr<const Backplane> m_backplane;
    IioContexts m_iio_contexts;
};

} // namespace pacsdk
