// A read's channels as the tool writes them, in text for a person, CSV or JSON for a program,
// each value with what it was made of when that is asked for.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <string>
#include <vector>

namespace pacsdk::tool
{

enum class OutputFormat { text, csv, json, prometheus };

struct ChannelReading {
    int channel = 0;
    float value = 0.0f;
    // Written only when the reading was asked with what its values were made of.
    const ChannelSource* source = nullptr;
};

// Every line of the output, each ending in a newline; CSV starts with its header. What a value
// was made of is written as the module's transport shows it (its row's source_view).
std::string readings_text(const Module& module, const std::vector<ChannelReading>& readings,
                          OutputFormat format);

} // namespace pacsdk::tool
