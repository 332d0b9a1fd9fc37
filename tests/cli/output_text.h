// What the tests compare the tool's output with: the same text with the varying parts, such as
// a temporary file's path, named by a word.
#pragma once

#include <string>

inline std::string with_word(std::string text, const std::string& part, const std::string& word)
{
    for (std::size_t at = text.find(part); !part.empty() && at != std::string::npos;
         at = text.find(part, at + word.size()))
        text.replace(at, part.size(), word);
    return text;
}
