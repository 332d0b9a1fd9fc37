// The measurements that need a process of their own: start-up and peak memory, both sides on
// the same X screen (Xvfb, Qt's xcb platform), as a desktop runs them; and start-up of the
// armhf build under qemu-arm on Qt's offscreen platform, as the armhf tests run.
#include "child_process.h"
#include "measurements.h"

namespace bench
{

SideBySide startUpMs()
{
    return inTurns([](const char* program) { return firstFrameMs({program}, onXvfb()); },
                   MORVANE_STARTUP, BARE_DIALOG);
}

SideBySide peakMemoryKb()
{
    return inTurns(
        [](const char* program) {
            return static_cast<double>(runChild({program}, onXvfb()).maxRssKb);
        },
        MORVANE_STARTUP, BARE_DIALOG);
}

SideBySide armhfStartUpMs()
{
    return inTurns(
        [](const char* program) {
            return firstFrameMs({"qemu-arm", program}, offscreen);
        },
        ARMHF_MORVANE_STARTUP, ARMHF_BARE_DIALOG);
}

} // namespace bench
