// A pipe that the tests write into and read from outside, as a reader of the program's
// output would, without ever making room for a writer that waits unless they read.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>

// A pipe as small as the kernel makes one, for an output that stalls at once; or as large as
// a pipe usually is, with room for many writes.
constexpr int smallestPipe = 4096;
constexpr int usualPipe = 1 << 16;

struct Pipe {
    int ends[2] = {-1, -1};
    explicit Pipe(int size = smallestPipe)
    {
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        fcntl(ends[1], F_SETPIPE_SZ, size);
    }
    ~Pipe()
    {
        closeReader();
        close(ends[1]);
    }
    int reader() const { return ends[0]; }
    int writer() const { return ends[1]; }
    void closeReader()
    {
        if (ends[0] >= 0)
            close(std::exchange(ends[0], -1));
    }
    // What the pipe holds, left in it: reading would make room for a writer that waits.
    std::string peek()
    {
        Pipe copy(usualPipe);
        const ssize_t copied = tee(ends[0], copy.writer(), usualPipe, SPLICE_F_NONBLOCK);
        return copied > 0 ? copy.read() : std::string();
    }
    // What has come, once nothing more comes within the time given.
    std::string read(int quietMs = 200)
    {
        std::string text;
        char buffer[4096];
        pollfd readable{ends[0], POLLIN, 0};
        while (poll(&readable, 1, quietMs) == 1) {
            const ssize_t got = ::read(ends[0], buffer, sizeof(buffer));
            if (got <= 0)
                break;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
};
