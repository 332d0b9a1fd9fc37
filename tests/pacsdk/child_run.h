// Runs a part of a test in a child process of its own, for what must not touch the test
// itself: namespaces, a table of descriptors filled up, a library that might abort.
#pragma once

#include <functional>
#include <string>

struct ChildRun {
    // The child's exit code, or -1 when a signal ended it.
    int exit_code = -1;
    // Everything it wrote to standard output and standard error.
    std::string output;
};

// The body's result is the child's exit code. The child ends with _exit, so nothing of the
// parent's state is torn down twice.
ChildRun run_in_child(const std::function<int()>& body);
