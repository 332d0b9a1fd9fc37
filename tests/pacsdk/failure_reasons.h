// Reasons of failed reads that more than one test expects.
#pragma once

#include <string>

inline const std::string no_free_descriptor =
    "no descriptor below 1024 is free, and libmodbus cannot wait on a higher one";
