// uart_Open and uart_Close as each command of the program calls them, with a backplane file
// that stays as it is: what checking the file costs when there is nothing to read again.
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"

#include <chrono>
#include <thread>

namespace bench
{

namespace
{

constexpr int opensPerRun = 10000;
const std::string simulatedSlot = "[slot.0]\ntransport = \"simulator\"\nchannels = 8\n";

void openAndClose()
{
    uart_Close(uart_Open(""));
}

std::vector<double> openCloseRuns(const std::string& text)
{
    const BackplaneFile file(text);
    // Where the file cannot be watched, one written moments ago is read again at every open
    // until its stamp is two seconds old; waiting that long measures the steady state either
    // way.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    openAndClose();
    std::vector<double> samples;
    samples.reserve(runs);
    for (int run = 0; run < runs; ++run)
        samples.push_back(perCallUs(opensPerRun, openAndClose));
    return samples;
}

std::string withComments(std::size_t bytes)
{
    std::string text = simulatedSlot;
    while (text.size() < bytes)
        text += "# a comment line of sixty-four bytes, repeated to make it large\n";
    return text;
}

} // namespace

OpeningCost openCloseUs()
{
    return OpeningCost{openCloseRuns(simulatedSlot),
                       openCloseRuns(withComments(std::size_t{100} * 1024))};
}

} // namespace bench
