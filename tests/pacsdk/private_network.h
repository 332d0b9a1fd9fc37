// A private network namespace for one child process, with only a loopback interface and a
// name server on it that never answers: what a read meets when its resolver is unreachable.
#pragma once

#include <string>

// Enters the namespaces (as root a network and a mount namespace; as another user inside a
// user namespace of its own first), brings loopback up, points the resolver at the silent
// server and keeps that server's socket open. False with the reason when any step fails.
bool enter_network_without_resolver(std::string& why);
