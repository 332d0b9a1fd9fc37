#include "journal.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace recording
{

namespace
{

int journalFile()
{
    static const int file = [] {
        const char* path = std::getenv("PACSDK_RECORD");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return file;
}

// Wall-clock time, so that a reader can set a call against what it saw itself.
std::string now()
{
    timespec time{};
    clock_gettime(CLOCK_REALTIME, &time);
    char text[32];
    std::snprintf(text, sizeof(text), "%lld.%06ld", static_cast<long long>(time.tv_sec),
                  time.tv_nsec / 1000);
    return text;
}

} // namespace

void record(const char* call, const std::string& fields)
{
    const int file = journalFile();
    if (file < 0)
        return;
    const std::string line = "time=" + now() + " call=" + call + " " + fields + "\n";
    // One unbuffered write per line: nothing waits in the process for a flush.
    if (::write(file, line.data(), line.size()) < 0)
        std::perror("PACSDK_RECORD");
}

} // namespace recording
