/* Preloaded into a Modbus TCP client, writes the time of each of its requests, in microseconds,
 * one line each, to the file that REQUEST_TIMING_FILE names: from the start of the request's
 * send to the end of the last receive before the next send, so that any client is timed alike,
 * from its request leaving to its answer taken in, its sleeps between polls left out. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

typedef ssize_t (*send_fn)(int, const void*, size_t, int);
typedef ssize_t (*recv_fn)(int, void*, size_t, int);

static double sent_at = -1;
static double received_at = -1;

static double now_us(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e6 + (double)now.tv_nsec / 1e3;
}

static void record_pending(void)
{
    static int file = -1;
    if (sent_at < 0 || received_at < sent_at)
        return;
    if (file < 0) {
        const char* path = getenv("REQUEST_TIMING_FILE");
        file = path != NULL ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -2;
    }
    if (file >= 0)
        dprintf(file, "%.3f\n", received_at - sent_at);
    sent_at = -1;
}

ssize_t send(int socket, const void* buffer, size_t length, int flags)
{
    static send_fn real = NULL;
    if (real == NULL)
        real = (send_fn)dlsym(RTLD_NEXT, "send");
    record_pending();
    sent_at = now_us();
    return real(socket, buffer, length, flags);
}

ssize_t recv(int socket, void* buffer, size_t length, int flags)
{
    static recv_fn real = NULL;
    if (real == NULL)
        real = (recv_fn)dlsym(RTLD_NEXT, "recv");
    const ssize_t got = real(socket, buffer, length, flags);
    if (got > 0)
        received_at = now_us();
    return got;
}

__attribute__((destructor)) static void record_last(void)
{
    record_pending();
}
