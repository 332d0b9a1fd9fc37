// pacsdk scan tcp HOST[:PORT] | rtu DEVICE: which units answer on a gateway or a serial line,
// each unit found with a ready [slot.N] table to paste into the backplane file.
#include "command.h"
#include "decimal_number.h"
#include "exit_codes.h"
#include "numbered_table.h"
#include "scan_table.h"
#include "scan_target.h"

#include "common/printable.h"
#include "transport/transports.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace pacsdk::tool
{

namespace
{

// The scan as a whole never takes longer, whatever the units and their timeout.
constexpr std::chrono::minutes longest_scan{1};

struct ScanOptions {
    std::string address;
    int baud = 9600;
    std::string parity = "none";
    std::string units = "1-247";
    int timeout_ms = 100;
    int first_slot = 0;
};

void say(const std::string& line)
{
    // Flushed line by line, so that a unit shows as soon as it is found even when the output goes
    // to a pipe, where it would otherwise wait in the buffer.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A scan that ends before its last unit says why; the units found before it stand above.
int stopped(const std::string& why)
{
    std::fprintf(stderr, "pacsdk: %s\n", printable(why).c_str());
    return exit_failure;
}

// The unit's probe, unless the scan's time is up.
UnitProbe next_probe(ModbusLink& link, int unit, const ScanOptions& options,
                     const ScanBudget& budget)
{
    if (budget.spent())
        return UnitProbe{false, true, {}, {}};
    return probe_unit(link, unit, std::chrono::milliseconds(options.timeout_ms), budget);
}

// Nothing reached at all is the library's line; a link that went away mid-scan is said so, since
// the units after it were never asked.
std::string unreached(const LinkSettings& settings, int unit, bool reached_before,
                      const std::string& why)
{
    if (!reached_before)
        return link_where(settings) + ": " + why;
    return link_where(settings) + ": the " +
           (settings.transport == Transport::tcp ? "gateway" : "line") + " went away at unit " +
           std::to_string(unit) + ": " + why;
}

int scan(const LinkSettings& settings, const UnitRange& units, const ScanOptions& options)
{
    if (tcp_transport.library != nullptr) {
        if (const Result<>& loaded = tcp_transport.library().loaded(); !loaded)
            return stopped(loaded.error().text);
    }
    ModbusLink link(settings);
    const ScanBudget budget(std::chrono::duration_cast<std::chrono::milliseconds>(longest_scan));
    int found = 0;
    bool reached_before = false;
    for (int unit = units.first; unit <= units.last; ++unit) {
        const UnitProbe probe = next_probe(link, unit, options, budget);
        // A unit whose probe the minute cut short was not tried in full.
        if (!probe.present && budget.spent())
            return stopped("the scan stopped after one minute, before unit " +
                           std::to_string(unit));
        if (!probe.reached)
            return stopped(unreached(settings, unit, reached_before, probe.holding.refusal));
        reached_before = true;
        if (!probe.present)
            continue;
        const FoundUnitText text = found_unit_text(settings, unit, probe);
        say(text.comment);
        say(numbered_table(options.first_slot + found, text.table));
        ++found;
    }
    say("# " + std::to_string(found) + " of " + std::to_string(units.last - units.first + 1) +
        " units answer");
    if (found > 0)
        say(next_slot_line(options.first_slot + found));
    return found > 0 ? exit_success : exit_failure;
}

int run_scan(const ScanOptions& options, Transport transport)
{
    const Result<LinkSettings> link =
        transport == Transport::tcp
            ? tcp_target(options.address)
            : rtu_target(options.address, options.baud,
                         static_cast<char>(std::toupper(options.parity[0])));
    const Result<UnitRange> units =
        link.and_then([&](const LinkSettings&) { return unit_range(options.units, transport); });
    if (!units) {
        std::fprintf(stderr, "pacsdk: %s\n", printable(units.error().text).c_str());
        return exit_usage;
    }
    return scan(*link, *units, options);
}

void add_common_options(CLI::App& command, ScanOptions& options, const std::string& units)
{
    command
        .add_option("--units", options.units,
                    "The units to try, A-B or A (1-247 unless given; " + units + ")")
        ->option_text("A-B");
    command
        .add_option(
            "--timeout", options.timeout_ms,
            "Milliseconds to wait for each unit, within the scan's one minute (100 unless given)")
        ->transform(decimal_in(1, 60000))
        ->option_text("MS");
    add_first_slot_option(command, options.first_slot);
}

} // namespace

Command add_scan(CLI::App& tool, const char* name)
{
    auto options = std::make_shared<ScanOptions>();
    auto transport = std::make_shared<Transport>(Transport::tcp);
    CLI::App* scan = tool.add_subcommand(
        name, "Finds the units that answer on a Modbus gateway or serial line, each with the "
              "register tables that answered and a [slot.N] table for the backplane file that "
              "reads them");
    // Without tcp or rtu the command says so itself, and anything else is an unknown command.
    scan->require_subcommand(0, 1);
    CLI::App* tcp = scan->add_subcommand("tcp", "Scans a Modbus TCP gateway or device");
    tcp->group("Commands");
    tcp->add_option("ADDRESS", options->address,
                    "HOST, HOST:PORT or [IPV6]:PORT (port 502 unless given)")
        ->required();
    add_common_options(*tcp, *options, "0 to 255 may be asked");
    tcp->callback([transport] { *transport = Transport::tcp; });
    CLI::App* rtu = scan->add_subcommand("rtu", "Scans a Modbus RTU serial line");
    rtu->group("Commands");
    rtu->add_option("DEVICE", options->address, "The serial line, such as /dev/ttyUSB0")
        ->required();
    rtu->add_option("--baud", options->baud,
                    "The line's baud rate, any that a slot's baud takes (9600 unless given)")
        ->transform(decimal_in(1, std::numeric_limits<int>::max()))
        ->option_text("B");
    rtu->add_option("--parity", options->parity, "none, even or odd (none unless given)")
        ->check(CLI::IsMember({"none", "even", "odd"}))
        ->option_text("P");
    add_common_options(*rtu, *options, "1 to 247");
    rtu->callback([transport] { *transport = Transport::rtu; });
    return {scan, [options, transport, tcp, rtu] {
                if (!tcp->parsed() && !rtu->parsed()) {
                    std::fprintf(stderr, "pacsdk: scan needs tcp or rtu; see pacsdk scan --help\n");
                    return exit_usage;
                }
                return run_scan(*options, *transport);
            }};
}

} // namespace pacsdk::tool
