/*
 * Reads a README from top to bottom and collects its indented example lines in file order.
 */
#include "readme_lines.h"

#include <fstream>
#include <stdexcept>

std::vector<std::string> readme_lines(const std::string& readme, const std::string& prefix)
{
    std::ifstream text(readme);
    // An unreadable file throws, so it cannot pass for a README without examples.
    if (!text)
        throw std::runtime_error("cannot read " + readme);
    const std::string start = "    " + prefix;
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with(start))
            lines.push_back(line.substr(4));
    }
    return lines;
}
