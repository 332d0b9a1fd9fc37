// pacsdk iio [CONTEXT]: the devices of a libiio context and their input channels, each channel
// with what its value is made of, and each device with a ready [slot.N] table.
#include "command.h"
#include "common/number_text.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "file_string.h"
#include "iio_listing_time.h"
#include "numbered_table.h"

#include "backplane/backplane.h"
#include "common/printable.h"
#include "iio/iio_channel_value.h"
#include "iio/iio_context_creation.h"
#include "iio/iio_settings.h"
#include "iio/libiio_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace pacsdk::tool
{

namespace
{

// Long enough for an iiod on the network, short enough that a host that never answers is told
// as such rather than waited on.
constexpr std::chrono::seconds longest_context{3};

// One listing: how a channel's attributes are read, and over the network how long it may take
// and why it stopped.
struct Listing {
    // Reading each attribute alone suits the local context; list_devices switches to one request
    // for all of them when the context is on the network.
    AttributeReads reads = AttributeReads::each_needed_alone;
    // Empty for the local context, whose reads then get no deadline.
    std::optional<IioListingTime> time;
    // Set by channel_value once the context must not be used again. list_channels and list_devices
    // both test it and return early.
    std::optional<std::string> stopped;
};

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

std::string source_text(const IioChannelSource& source)
{
    // Each part that is present starts with ", ", so the parts join without a special case and the
    // first separator is cut off at the end: raw 100 and scale 0.5 give " (raw 100, scale 0.5)".
    const auto part = [](const char* name, const std::optional<double>& value) {
        return value ? std::string(", ") + name + " " + double_text(*value) : std::string();
    };
    const std::string text = part("input", source.input) + part("raw", source.raw) +
                             part("offset", source.offset) + part("scale", source.scale);
    return text.empty() ? text : " (" + text.substr(2) + ")";
}

// voltage2 before voltage10: the kind first, then the number that follows it.
bool goes_before(const std::string& one, const std::string& other)
{
    // "voltage10" splits into "voltage" and 10, and pairs compare the text before the number. An
    // id without a number gets -1 and so comes ahead of "voltage0". A number of ten digits or more
    // also gets -1, which keeps stol within the range of a 32-bit long.
    const auto split = [](const std::string& id) {
        const std::size_t digits = id.find_last_not_of("0123456789") + 1;
        const std::string number = id.substr(digits);
        return std::make_pair(id.substr(0, digits),
                              number.size() < 10 && !number.empty() ? std::stol(number) : -1L);
    };
    return split(one) < split(other);
}

std::vector<iio_channel*> input_channels(const iio_device* device)
{
    // The pointers belong to the context and are good only until run_iio destroys it.
    std::vector<iio_channel*> inputs;
    for (unsigned index = 0; index < iio_device_get_channels_count(device); ++index) {
        iio_channel* channel = iio_device_get_channel(device, index);
        if (!iio_channel_is_output(channel))
            inputs.push_back(channel);
    }
    std::sort(inputs.begin(), inputs.end(), [](iio_channel* one, iio_channel* other) {
        return goes_before(iio_channel_get_id(one), iio_channel_get_id(other));
    });
    return inputs;
}

// Reads one channel within the listing's time, if it has one. A failure comes back to the caller
// either way; listing.stopped tells whether it concerns this channel alone or ends the whole
// listing.
Result<double> channel_value(iio_channel* channel, Listing& listing, IioChannelSource& source)
{
    if (!listing.time)
        return iio_channel_value(channel, listing.reads, nullptr, &source);
    // The deadline is asked for anew before each channel, since it shrinks as the listing's time
    // runs out. No read is begun once that time is up.
    const Result<Deadline> answer = listing.time->next_answer();
    if (!answer) {
        listing.stopped = answer.error().text;
        return tl::unexpected(answer.error());
    }
    Result<double> value = iio_channel_value(channel, listing.reads, &*answer, &source);
    // Any other failure leaves stopped unset, so the listing goes on with the next channel.
    if (!value && IioListingTime::ends_the_listing(value.error()))
        listing.stopped = value.error().text +
                          "; a late answer would be taken for the next, so the listing stops here";
    return value;
}

// One comment line per input channel, so that the listing as a whole is a backplane file; the
// ids of those that give a value, as the file writes them.
std::vector<std::string> list_channels(const iio_device* device, Listing& listing)
{
    std::vector<std::string> readable;
    for (iio_channel* channel : input_channels(device)) {
        const char* id = iio_channel_get_id(channel);
        IioChannelSource source;
        const Result<double> value = channel_value(channel, listing, source);
        if (!value) {
            say("#   " + printable(id) + ": no value: " + printable(value.error().text));
            // The list is incomplete here; list_devices tests stopped before it looks at the ids.
            if (listing.stopped)
                return readable;
            continue;
        }
        const std::optional<std::string> written = file_string(id);
        say("#   " + printable(id) + ": " + double_text(*value) + source_text(source) +
            (written ? "" : "; its id is not ASCII, which the backplane file cannot name"));
        // Only a channel that gave a value and whose id can be written goes into the table; the
        // others have just their comment line.
        if (written)
            readable.push_back(*written);
    }
    return readable;
}

// The uri, the device and the ids arrive already quoted and escaped by file_string, so they are
// joined as they are. Quoting them again here would spoil the table.
std::string slot_table(int slot, const std::string& uri, const std::string& device,
                       const std::vector<std::string>& ids)
{
    std::string listed;
    for (const std::string& id : ids)
        listed += (listed.empty() ? "" : ", ") + id;
    const std::string table = "transport = \"iio\"\ncontext = " + uri + "\ndevice = " + device +
                              "\nchannels = " + std::to_string(ids.size()) + "\nchannel_ids = [" +
                              listed + "]\n";
    return numbered_table(slot, table);
}

// The device's name as the file writes it, or its id where the name cannot be written.
std::string device_key(const iio_device* device)
{
    // A device need not have a name: libiio gives null then, and the id stands in.
    const char* name = iio_device_get_name(device);
    if (name == nullptr)
        return *file_string(iio_device_get_id(device));
    if (std::optional<std::string> written = file_string(name))
        return *written;
    // The line starts with # because it goes to standard output among the tables. It comes out
    // before the device's own table, since this function runs while the arguments of slot_table
    // are being worked out.
    say("# its name is not ASCII, which the backplane file cannot hold: the table names the "
        "device by its id");
    return *file_string(iio_device_get_id(device));
}

// A device whose listing stopped gets no table, and nothing more is listed.
int list_devices(iio_context* context, const std::string& uri, int first_slot,
                 std::chrono::milliseconds answer_timeout)
{
    Listing listing;
    // run_iio lets through only "local:" or a network uri, so anything else here is reached
    // through iiod and gets the time limit.
    if (uri != "local:") {
        listing.reads = AttributeReads::all_in_one_request;
        listing.time.emplace(context, answer_timeout);
    }
    int tables = 0;
    for (unsigned index = 0; index < iio_context_get_devices_count(context); ++index) {
        const iio_device* device = iio_context_get_device(context, index);
        const std::string id = printable(iio_device_get_id(device));
        const char* name = iio_device_get_name(device);
        say("# " + id + (name != nullptr ? " " + printable(name) : std::string()));
        const std::vector<std::string> channels = list_channels(device, listing);
        // This must come before the table is made, as the channels read so far would pass for the
        // whole device. Tables printed for earlier devices stay valid.
        if (listing.stopped) {
            std::fprintf(stderr, "pacsdk: %s: %s\n", printable(uri).c_str(),
                         printable(*listing.stopped).c_str());
            return exit_failure;
        }
        // A device without a readable channel, or with more than a module may have, uses up no
        // slot number.
        if (channels.empty() || channels.size() > static_cast<std::size_t>(max_channels))
            continue;
        // tables++ numbers the slots without gaps: from first slot 2, three devices of which the
        // second is skipped get slots 2 and 3. The uri can be dereferenced because run_iio has
        // refused one that file_string cannot write.
        say(slot_table(first_slot + tables++, *file_string(uri), device_key(device), channels));
    }
    say("# " + std::to_string(tables) + " devices with input channels");
    if (tables > 0)
        say(next_slot_line(first_slot + tables));
    // A listing without a single table counts as a failure, so a script can tell that there is
    // nothing to put in the file.
    return tables > 0 ? exit_success : exit_failure;
}

int run_iio(const std::string& uri, int first_slot, std::chrono::milliseconds answer_timeout)
{
    // The uri is checked for its form and for being writable in the file before libiio is touched,
    // so a mistyped context is bad usage and not a failed connection.
    if ((uri != "local:" && !is_network_uri(uri)) || !file_string(uri)) {
        std::fprintf(stderr,
                     "pacsdk: %s: the context must be \"local:\", \"ip:HOST\" or "
                     "\"ip:HOST:PORT\"\n",
                     printable(uri).c_str());
        return exit_usage;
    }
    // Whether libiio could be loaded is settled before a context is asked for, as everything below
    // calls into it.
    if (const Result<>& loaded = libiio().loaded(); !loaded) {
        std::fprintf(stderr, "pacsdk: %s\n", printable(loaded.error().text).c_str());
        return exit_failure;
    }
    // Two limits apply: the answer timeout is handed over for the context, while the wait for its
    // creation is bounded separately by longest_context.
    IioContextCreation creation(uri, static_cast<unsigned>(answer_timeout.count()));
    if (!creation.wait_until(
            Deadline(std::chrono::duration_cast<std::chrono::milliseconds>(longest_context)))) {
        std::fprintf(stderr, "pacsdk: %s: no context within %lld s\n", printable(uri).c_str(),
                     static_cast<long long>(longest_context.count()));
        return exit_failure;
    }
    int error = 0;
    // take is called only after the wait has succeeded. It gives the context, or null with an
    // errno value in error, and from here on this function has to destroy the context.
    iio_context* context = creation.take(error);
    if (context == nullptr) {
        std::fprintf(stderr, "pacsdk: %s: %s\n", printable(uri).c_str(), std::strerror(error));
        return exit_failure;
    }
    const int status = list_devices(context, uri, first_slot, answer_timeout);
    // list_devices has returned on every path by now, and its Listing, which keeps a pointer to
    // the context, is gone.
    iio_context_destroy(context);
    return status;
}

} // namespace

Command add_iio(CLI::App& tool, const char* name)
{
    // The parser writes into these values after add_iio has returned, and run reads them later
    // still. The shared pointers captured by the lambda keep them alive until then.
    auto uri = std::make_shared<std::string>("local:");
    auto first_slot = std::make_shared<int>(0);
    auto timeout_ms = std::make_shared<int>(static_cast<int>(default_answer_timeout.count()));
    CLI::App* iio = tool.add_subcommand(
        name, "Lists the devices of an IIO context and their input channels, each device with a "
              "[slot.N] table for the backplane file");
    iio->add_option("CONTEXT", *uri, "local: (unless given), ip:HOST or ip:HOST:PORT");
    // transform and not check, because the validator changes the text: "0500" must reach the
    // parser as "500", or it would be read as octal.
    iio->add_option("--timeout", *timeout_ms,
                    "Milliseconds to wait for each of iiod's answers (" +
                        std::to_string(default_answer_timeout.count()) +
                        " unless given); the whole listing ends within " +
                        std::to_string(answers_in_a_listing) + " times that")
        ->transform(decimal_in(1, 60000))
        ->option_text("MS");
    add_first_slot_option(*iio, *first_slot);
    // The values are read when the command runs, not when it is added, so they are the parsed
    // ones.
    return {iio, [uri, first_slot, timeout_ms] {
                return run_iio(*uri, *first_slot, std::chrono::milliseconds(*timeout_ms));
            }};
}

} // namespace pacsdk::tool
