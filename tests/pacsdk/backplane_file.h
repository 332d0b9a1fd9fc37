// A backplane file for one test: written to a temporary file that PACSDK_CONFIG names while
// the object lives.
#pragma once

#include <functional>
#include <string>

class BackplaneFile
{
public:
    explicit BackplaneFile(const std::string& text);
    ~BackplaneFile();
    BackplaneFile(const BackplaneFile&) = delete;
    BackplaneFile& operator=(const BackplaneFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Whatever is written to standard error while run runs.
std::string standard_error_of(const std::function<void()>& run);
