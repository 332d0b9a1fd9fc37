// Writes fake devices of fake_devices.h into the private /sys/bus, then becomes the command
// given, such as iiod, which then serves them: for tests and benchmarks that run outside the
// namespace themselves.
// usage: in_private_sysfs.sh iio_fake_tree DEVICE... -- COMMAND [ARGUMENT...]
//        where DEVICE is adc or faulty
#include "fake_devices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace
{

const FakeDevice* device_named(const char* name)
{
    if (std::strcmp(name, "adc") == 0)
        return &adc;
    return std::strcmp(name, "faulty") == 0 ? &faulty : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    try {
        for (; next < argc && std::strcmp(argv[next], "--") != 0; ++next) {
            const FakeDevice* device = device_named(argv[next]);
            if (device == nullptr) {
                std::fprintf(stderr, "iio_fake_tree: no fake device %s\n", argv[next]);
                return 2;
            }
            install_device(*device);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "iio_fake_tree: %s\n", error.what());
        return 1;
    }
    if (next + 1 >= argc) {
        std::fprintf(stderr, "usage: iio_fake_tree DEVICE... -- COMMAND [ARGUMENT...]\n");
        return 2;
    }
    execvp(argv[next + 1], &argv[next + 1]);
    std::fprintf(stderr, "iio_fake_tree: cannot run %s: %s\n", argv[next + 1],
                 std::strerror(errno));
    return 1;
}
