// A private network namespace for one child process, with only a loopback interface and a
// name server on it that never answers: what a read meets when its resolver is unreachable.
#pragma once

#include <string>

// Enters the namespaces (as root a network and a mount namespace; as another user inside a
// user namespace of its own first), brings loopback up, and points the resolver at a silent
// server (or, where the mounts cannot be made private, puts one at the resolver's own
// address), whose socket stays open. False with the reason when any step fails.
bool enter_network_without_resolver(std::string& why);
