/*
 * Gives a test a configuration file that the environment names while its object lives, and catches
 * at descriptor level what a call writes to standard error.
 */
#include "backplane_file.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

BackplaneFile::BackplaneFile(const std::string& text)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/backplane-XXXXXX";
    // mkstemp replaces the X's in place, so path holds the real name from here on.
    const int file = mkstemp(path.data());
    if (file < 0 || write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write " + path);
    close(file);
    m_path = path;
    setenv("PACSDK_CONFIG", m_path.c_str(), 1);
}

BackplaneFile::~BackplaneFile()
{
    unsetenv("PACSDK_CONFIG");
    std::remove(m_path.c_str());
}

std::string standard_error_of(const std::function<void()>& run)
{
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    run();
    // Text still buffered must reach the capture before descriptor 2 points back at the old
    // target.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int next = std::fgetc(capture); next != EOF; next = std::fgetc(capture))
        text += static_cast<char>(next);
    std::fclose(capture);
    return text;
}
