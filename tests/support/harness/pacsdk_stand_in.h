// The I/O library's four functions, defined in the test program in place of libPACSDK.so.
// Each call is noted in the journal with its arguments; the results are the script's.
//
// Handles are noted by the order of the open that returned them ("H1" for the first open of
// a test), so a table can say which open a read or a close belongs to.
#pragma once

#include <cstdint>
#include <vector>

namespace harness
{

struct PacsdkScript {
    bool openGivesNull = false;
    bool readSucceeds = true;
    // The value of a pac_ReadAI.
    float value = 1.5f;
    // What a pac_ReadAIAllExt stores (as much as the capacity allows) and the count it reports.
    std::vector<float> channelValues;
    int32_t channelCount = 0;
};

PacsdkScript& pacsdkScript();
// A new script and no handles issued yet.
void resetPacsdk();

} // namespace harness
