// A private network namespace for one child process, with only a loopback interface and a
// name server on it that never answers: what a read meets when its resolver is unreachable.
#pragma once

#include <netinet/in.h>
#include <string>
#include <vector>

// Enters the namespaces (as root a network and a mount namespace; as another user inside a
// user namespace of its own first), brings loopback up, and points the resolver at a silent
// server (or, where the mounts cannot be made private, puts one at the resolver's own
// address), whose socket stays open. False with the reason when any step fails.
bool enter_network_without_resolver(std::string& why);

// The same network, whose name server answers every name with these IPv4 addresses (in
// network order) and no IPv6 address.
bool enter_network_answering(const std::vector<in_addr_t>& addresses, std::string& why);

// A mount namespace of its own (inside a user namespace of its own for another user than
// root), with an empty tmpfs on mount_point under /sys, which is made private first so that
// no mount made there reaches the system. False with the reason when a step fails.
bool enter_private_tmpfs(const char* mount_point, std::string& why);
