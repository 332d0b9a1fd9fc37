// A read's channels as the tool writes them, in text for a person, CSV or JSON for a program:
// each value with its channel's name and unit, marked when simulated, with what it was made of
// when that is asked for; CSV and JSON name the controller, and give a failed read as data.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <optional>
#include <string>
#include <vector>

namespace pacsdk::tool
{

enum class OutputFormat { text, csv, json, prometheus };

struct ChannelReading {
    int channel = 0;
    // None when the read failed.
    std::optional<float> value;
    // Written only when the reading was asked with what its values were made of.
    const ChannelSource* source = nullptr;
};

// The module read and the backplane that labels its channels.
struct ReadModule {
    const Backplane& backplane;
    const Module& module;
};

// Every line of the output, each ending in a newline; CSV starts with its header. What a value
// was made of is written as the module's transport shows it (its row's source_view).
std::string readings_text(const ReadModule& read, const std::vector<ChannelReading>& readings,
                          OutputFormat format);

// A read that failed, with the failure's line: a row for each channel asked in CSV, one object
// in JSON, nothing in text, where the line on standard error says it.
std::string failure_text(const ReadModule& read, const std::vector<ChannelReading>& readings,
                         const std::string& failure, OutputFormat format);

} // namespace pacsdk::tool
