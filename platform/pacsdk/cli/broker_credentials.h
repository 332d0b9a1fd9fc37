// The user name and password that pacsdk publish logs in with: read from a file of their own,
// never from the command line or the environment, where other users and logs can see them.
#pragma once

#include "common/failure.h"

#include <string>

namespace pacsdk::tool
{

struct BrokerCredentials {
    std::string user;
    std::string password;
};

// The file's first line is the user name, its second the password. A file that others than its
// owner may read, or that is not a regular file, is refused with the reason.
Result<BrokerCredentials> read_broker_credentials(const std::string& file);

} // namespace pacsdk::tool
