// What the tests compare the tool's output with: the same text with the varying parts, such as
// a temporary file's path, named by a word.
#pragma once

#include <climits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

inline std::string with_word(std::string text, const std::string& part, const std::string& word)
{
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos;
         at = text.find(part, at + word.size()))
        text.replace(at, part.size(), word);
    return text;
}

// The controller that the rows name when the file names none.
inline std::string host_name()
{
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

inline std::vector<std::string> lines_of(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
