// Addresses on the loopback interface for the tests' own servers and clients.
#pragma once

#include <netinet/in.h>

// 127.0.0.1 with the port; port 0 lets bind() choose one.
sockaddr_in loopback_address(int port);

// A loopback port that was free a moment ago and has nobody behind it: bound, then let go.
// For a peer that takes only a number, or a read that must find nobody listening. Throws when
// the system has none to give.
int free_loopback_port();
