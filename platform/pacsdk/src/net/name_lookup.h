// The addresses of a TCP peer, looked up within a read's deadline: a resolver that does not
// answer costs the read its timeout, not the resolver's own ten seconds.
#pragma once

#include "common/deadline.h"
#include "common/failure.h"

#include <memory>
#include <netdb.h>
#include <string>

namespace pacsdk
{

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// Fails when the name has no address or the deadline passes first.
Result<AddressList> look_up(const std::string& host, int port, const Deadline& deadline);

} // namespace pacsdk
