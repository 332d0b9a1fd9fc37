// uart_Open and uart_Close as each command of the program calls them, with a backplane file
// that stays as it is: what checking the file costs when there is nothing to read again.
#include "measurements.h"

#include "PACSDK.h"
#include "backplane_file.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <toml++/toml.h>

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

// Eight Modbus slots, as a full backplane names them; `edit` makes the text differ, so that
// the library parses it again.
std::string eightSlots(int edit)
{
    std::string text = "# edit " + std::to_string(edit) + "\n";
    for (int slot = 0; slot < 8; ++slot)
        text += "[slot." + std::to_string(slot) + "]\ntransport = \"tcp\"\nhost = \"10.0.0." +
                std::to_string(slot + 1) +
                "\"\nunit = 1\nchannels = 8\nformat = \"float32_abcd\"\ntimeout_ms = 300\n";
    return text;
}

constexpr int editsPerRun = 200;

// The microseconds of the first uart_Open and uart_Close after the file was replaced by a
// rename (not timed), against toml++ parsing the same text from memory.
SideBySide changedFileRuns()
{
    const BackplaneFile file(eightSlots(0));
    openAndClose();
    SideBySide figure;
    const std::string next = file.path() + ".new";
    for (int run = 0; run < runs; ++run) {
        double openUs = 0;
        double parseUs = 0;
        for (int edit = 1; edit <= editsPerRun; ++edit) {
            const std::string text = eightSlots(run * editsPerRun + edit);
            std::ofstream(next) << text;
            std::rename(next.c_str(), file.path().c_str());
            openUs += perCallUs(1, openAndClose);
            parseUs += perCallUs(
                1, [&] { [[maybe_unused]] const toml::table parsed = toml::parse(text); });
        }
        figure.ours.push_back(openUs / editsPerRun);
        figure.bare.push_back(parseUs / editsPerRun);
    }
    return figure;
}

} // namespace

OpeningCost openCloseUs()
{
    return OpeningCost{openCloseRuns(simulatedSlot),
                       openCloseRuns(withComments(std::size_t{100} * 1024)), changedFileRuns()};
}

} // namespace bench
