// The ports that uart_Open gave out and uart_Close has not closed, each with the backplane in
// force when it was opened.
//
// A handle is a number from a counter, never an address and never given out twice, so a
// closed or made-up handle is refused rather than taken for another port. A call that uses a
// port holds its backplane, so closing it from another thread while a read runs leaves the
// read its backplane; it goes when the last call using it returns.
#pragma once

#include "PACSDK.h"
#include "backplane/backplane.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace pacsdk
{

class PortRegistry
{
public:
    HANDLE open(std::shared_ptr<const Backplane> backplane);

    // Null for a handle that is not live.
    std::shared_ptr<const Backplane> backplane_of(HANDLE handle);

    // False for a handle that is not live.
    bool close(HANDLE handle);

private:
    std::mutex m_mutex;
    uintptr_t m_last_handle = 0;
    std::map<uintptr_t, std::shared_ptr<const Backplane>> m_ports;
};

} // namespace pacsdk
