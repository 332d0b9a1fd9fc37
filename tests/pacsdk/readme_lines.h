// The example lines of a README, so that tests can hold them to what the library prints.
#pragma once

#include <string>
#include <vector>

// Each line indented by four spaces that starts with `prefix`, without its indent.
std::vector<std::string> readme_lines(const std::string& readme, const std::string& prefix);
