// Running a benchmark's side in a process of its own: on the bench's Xvfb or Qt's offscreen
// platform, with its output, its peak memory and the processor time it took.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench
{

struct SideBySide;

struct Finished {
    std::string output;
    long maxRssKb = 0;
    // User and system time together.
    double cpuSeconds = 0;
};

// The probe's switch and the platform: the bench's own Xvfb, or offscreen.
std::vector<std::string> onXvfb();
extern const std::vector<std::string> offscreen;
// The display of the bench's own Xvfb, started on first use.
std::string xvfbDisplay();

// Runs a program, found on the path unless named by its path, with the given environment before
// the bench's own and collects its output and peak memory.
Finished runChild(const std::vector<std::string>& argv, const std::vector<std::string>& given);

// Milliseconds from the spawn to the first frame that the child's probe reported.
double firstFrameMs(const std::vector<std::string>& argv, const std::vector<std::string>& given);

// Each round measures both sides, the side that goes first swapped from one round to the next.
SideBySide inTurns(const std::function<double(const char*)>& measure, const char* ours,
                   const char* bare);

} // namespace bench
