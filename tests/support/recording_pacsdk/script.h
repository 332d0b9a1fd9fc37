// What the recording library answers, scripted by the environment of the process:
//   PACSDK_READS     "ok" (the default) or "fail": the result of every read
//   PACSDK_VALUE     the value of a pac_ReadAI, and of channel 0 of a pac_ReadAIAllExt,
//                    whose channel c reads PACSDK_VALUE + c (default 1.5)
//   PACSDK_CHANNELS  the channel count a pac_ReadAIAllExt reports and fills (default 8)
#pragma once

#include <cstdint>

namespace recording
{

struct Script {
    bool readsSucceed;
    float value;
    int32_t channels;
};

const Script& script();

} // namespace recording
