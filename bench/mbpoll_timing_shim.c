/* Preloaded into mbpoll, writes the time of each of its register requests, in microseconds, one
 * line each, to the file that MBPOLL_TIMING_FILE names: mbpoll's own per-request cost on its
 * one connection, without its sleeps between polls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <modbus.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*read_registers_fn)(modbus_t*, int, int, uint16_t*);

static double now_us(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1e6 + (double)now.tv_nsec / 1e3;
}

static void record(double us)
{
    static int file = -1;
    if (file < 0) {
        const char* path = getenv("MBPOLL_TIMING_FILE");
        file = path != NULL ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -2;
    }
    if (file >= 0)
        dprintf(file, "%.3f\n", us);
}

int modbus_read_input_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest)
{
    static read_registers_fn real = NULL;
    if (real == NULL)
        real = (read_registers_fn)dlsym(RTLD_NEXT, "modbus_read_input_registers");
    const double start = now_us();
    const int result = real(ctx, addr, nb, dest);
    record(now_us() - start);
    return result;
}
