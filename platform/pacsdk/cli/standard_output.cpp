#include "standard_output.h"
#include "exit_codes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pacsdk::tool
{

namespace
{

// How the output has gone so far; a failure is said only the first time.
Written output_state = Written::whole;

Written said_failure(int error)
{
    if (output_state == Written::whole && error != EPIPE)
        std::fprintf(stderr, "pacsdk: standard output: %s\n", std::strerror(error));
    if (output_state == Written::whole)
        output_state = error == EPIPE ? Written::reader_gone : Written::failed;
    return output_state;
}

} // namespace

bool standard_output_open()
{
    if (fcntl(STDOUT_FILENO, F_GETFD) >= 0)
        return true;
    said_failure(errno);
    return false;
}

Written write_flushed(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return said_failure(errno);
    return Written::whole;
}

int with_output_flushed(int exit_code)
{
    errno = 0;
    if (output_state == Written::whole && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0))
        // A write that failed inside a printf may have left nothing but the stream's error.
        said_failure(errno != 0 ? errno : EIO);
    return output_state == Written::failed ? exit_failure : exit_code;
}

} // namespace pacsdk::tool
