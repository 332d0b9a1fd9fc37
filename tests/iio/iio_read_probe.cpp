// One pac_ReadAI of the configured backplane, for a test that must read as another user:
// prints the value and exits 0, or exits 1 after the library's failure line.
#include "PACSDK.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: iio_read_probe SLOT CHANNEL TOTAL\n");
        return 2;
    }
    const auto number = [&](int index) { return static_cast<int16_t>(std::atoi(argv[index])); };
    HANDLE port = uart_Open("");
    float value = 0;
    const bool read = pac_ReadAI(port, number(1), number(2), number(3), &value);
    uart_Close(port);
    if (read)
        std::printf("%f\n", value);
    return read ? 0 : 1;
}
