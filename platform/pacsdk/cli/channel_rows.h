// A read's channels as the tool writes them, in text for a person, CSV or JSON for a program,
// each value with what it was made of when that is asked for.
#pragma once

#include "backplane/backplane.h"
#include "transport/channel_source.h"

#include <string>
#include <vector>

namespace pacsdk::tool
{

enum class OutputFormat { text, csv, json };

// What stands behind a module's values: registers for Modbus, attributes for IIO, nothing for
// the simulator.
enum class SourceKind { none, registers, attributes };
SourceKind source_kind(const Module& module);

struct ChannelReading {
    int channel = 0;
    float value = 0.0f;
    // Written only when the reading was asked with what its values were made of.
    const ChannelSource* source = nullptr;
};

// Every line of the output, each ending in a newline; CSV starts with its header.
std::string readings_text(int slot, SourceKind kind, const std::vector<ChannelReading>& readings,
                          OutputFormat format);

} // namespace pacsdk::tool
