// A backplane file with any fault is refused as a whole, with one line on standard error that
// names the file, the line and the key; the valid slots of a refused file do not read either.
#include "PACSDK.h"
#include "backplane_file.h"
#include "file_access.h"
#include "readme_lines.h"
#include "transport/transports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace
{

// A valid slot ahead of every fault: it must not be used once the file is refused.
const std::string valid_slot = "[slot.1]\ntransport = \"simulator\"\nchannels = 8\n\n";
const std::string tcp = "transport = \"tcp\"\nhost = \"127.0.0.1\"\n";
const std::string iio = "[slot.6]\ntransport = \"iio\"\n";
// Ends with the newline, so comparing a whole message with it also shows that nothing was printed
// after the line.
const std::string suffix = "; backplane configuration refused, every read fails\n";

// Every transport of the table, in its order, as the fault of an unknown one lists them.
std::string transport_choices()
{
    // Built from the library's own table, so a transport added there needs no change in the
    // expected text.
    std::string choices;
    // Only the first name goes without a comma ahead of it: names a and b give "a", "b", with the
    // quotes.
    for (const std::string_view name : pacsdk::transport_names())
        choices += (choices.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return choices;
}

// A TCP slot 0 of four channels in the format; the lines of extra begin at line 11.
std::string scaled_slot(const std::string& format, const std::string& extra)
{
    return "[slot.0]\n" + tcp + "unit = 1\nformat = \"" + format + "\"\nchannels = 4\n" + extra;
}

// One faulty file and the message it must give. The fault test writes valid_slot and text into a
// file and expects "pacsdk: ", the file's path, a colon, expected and then suffix; the README test
// looks its examples up among the expected texts.
struct Fault {
    // Names the case when an expectation fails; it takes no part in the comparison.
    const char* why;
    std::string text;     // follows valid_slot, whose four lines come first
    std::string expected; // the line's "LINE: KEY: WHAT" after the file's name
};

// The strings above must stay defined ahead of this table, since it is built from them during
// static initialisation. A wrong value is expected on its key's line, a missing key on the header
// of its table. Limits are mostly tried just past their edge: 63 floats of two registers each make
// 126, one more than the 125 of a request, and four floats from register 65530 take eight
// registers, up to 65537, past 65535.
const std::vector<Fault> faults = {
    {"syntax", "[slot.0\n", "5: Error while parsing table header: expected ']', saw '\\n'"},
    {"duplicate table", "[slot.1]\n",
     "5: Error while parsing table header: cannot redefine existing table 'slot.1'"},
    {"unknown top-level table", "[colour]\nred = 1\n",
     "5: colour: unknown key; the file holds controller and [slot.N] tables"},
    {"controller inside a slot's table",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 2\ncontroller = \"press-3\"\n",
     "8: slot.0.controller: unknown key; controller goes at the top of the file, before any "
     "table"},
    {"names not a list", "[slot.0]\ntransport = \"simulator\"\nchannels = 2\nnames = \"inlet\"\n",
     "8: slot.0.names: must be a list with one per channel, such as [\"inlet\", \"outlet\"]"},
    {"fewer names than channels",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 2\nnames = [\"inlet\"]\n",
     "8: slot.0.names: 1 names for 2 channels; one per channel"},
    {"more units than channels",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 1\nunits = [\"bar\", \"mA\"]\n",
     "8: slot.0.units: 2 units for 1 channels; one per channel"},
    {"an empty unit", "[slot.0]\ntransport = \"simulator\"\nchannels = 1\nunits = [\"\"]\n",
     "8: slot.0.units: must be a non-empty string"},
    {"a unit not in ASCII",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 1\nunits = [\"\xC2\xB0"
     "C\"]\n",
     "8: slot.0.units: must be ASCII text"},
    // A label is written as it stands in the tool's rows, where a control character would
    // break the row or drive the terminal.
    {"a terminal escape in a name",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 1\nnames = [\"\\u001b[31mred\"]\n",
     "8: slot.0.names: must be printable, without a control character"},
    {"a line break in a unit",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 1\nunits = [\"bar\\nmA\"]\n",
     "8: slot.0.units: must be printable, without a control character"},
    {"slot past the backplane", "[slot.8]\n" + tcp,
     "5: slot.8: unknown slot; slots are numbered 0 to 7"},
    {"slot not a number", "[slot.one]\n" + tcp,
     "5: slot.one: unknown slot; slots are numbered 0 to 7"},
    {"slot with a leading zero", "[slot.01]\n" + tcp,
     "5: slot.01: unknown slot; slots are numbered 0 to 7"},
    {"slot before the backplane", "[slot.-1]\n" + tcp,
     "5: slot.-1: unknown slot; slots are numbered 0 to 7"},
    {"slot not a table", "[slot]\n0 = 3\n", "6: slot.0: must be a table of settings"},
    {"unknown slot key",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"int16\"\nchannels = 4\nspeed = 3\n",
     "11: slot.0.speed: unknown key"},
    {"key of another transport",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"int16\"\nchannels = 4\nbaud = 9600\n",
     "11: slot.0.baud: not used by a tcp slot"},
    {"tcp unit 256", "[slot.0]\n" + tcp + "unit = 256\nformat = \"int16\"\nchannels = 4\n",
     "8: slot.0.unit: 256 is out of range 0 to 255"},
    {"tcp unit -1", "[slot.0]\n" + tcp + "unit = -1\nformat = \"int16\"\nchannels = 4\n",
     "8: slot.0.unit: -1 is out of range 0 to 255"},
    {"rtu unit 0",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nunit = 0\nformat = \"int16\"\n"
     "channels = 4\n",
     "8: slot.0.unit: 0 is out of range 1 to 247"},
    {"rtu unit 248",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nunit = 248\nformat = \"int16\"\n"
     "channels = 4\n",
     "8: slot.0.unit: 248 is out of range 1 to 247"},
    {"unit as text", "[slot.0]\n" + tcp + "unit = \"1\"\nformat = \"int16\"\nchannels = 4\n",
     "8: slot.0.unit: must be an integer"},
    {"missing unit", "[slot.0]\n" + tcp + "format = \"int16\"\nchannels = 4\n",
     "5: slot.0.unit: missing, a tcp slot needs it"},
    {"missing transport", "[slot.0]\nchannels = 4\n",
     "5: slot.0.transport: missing, a slot needs it"},
    {"unknown transport", "[slot.0]\ntransport = \"udp\"\nchannels = 4\n",
     "6: slot.0.transport: must be one of " + transport_choices()},
    {"unknown format", "[slot.0]\n" + tcp + "unit = 1\nformat = \"float64\"\nchannels = 4\n",
     "9: slot.0.format: must be one of float32_abcd, float32_cdab, float32_badc, float32_dcba, "
     "int16, uint16, int32_abcd, int32_cdab, int32_badc, int32_dcba, uint32_abcd, uint32_cdab, "
     "uint32_badc, uint32_dcba"},
    {"more floats than one request carries",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"float32_abcd\"\nchannels = 63\n",
     "10: slot.0.channels: 126 registers do not fit in one request of at most 125"},
    {"more raw values than one request carries",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"uint16\"\nchannels = 126\n",
     "10: slot.0.channels: 126 is out of range 1 to 125"},
    {"registers past 65535",
     "[slot.0]\n" + tcp +
         "unit = 1\nformat = \"float32_abcd\"\nchannels = 4\nfirst_register = 65530\n",
     "11: slot.0.first_register: the module's registers go past 65535"},
    {"scaled float",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"float32_cdab\"\nchannels = 4\n" + "scale = 2.0\n",
     "11: slot.0.scale: applies to the integer formats only"},
    {"unknown register kind", scaled_slot("int16", "registers = \"coils\"\n"),
     "11: slot.0.registers: must be one of \"input\", \"holding\""},
    {"registers of a simulated module",
     "[slot.0]\ntransport = \"simulator\"\nchannels = 4\nregisters = \"holding\"\n",
     "8: slot.0.registers: not used by a simulator slot"},
    // 3.4028235677973366e38 is halfway between the largest float and 2^128: it rounds to
    // infinity.
    {"offset past the float range", scaled_slot("uint16", "offset = 3.4028235677973366e38\n"),
     "11: slot.0.offset: the raw value 0 would read as 3.402824e+38, beyond the float range"},
    {"scale past the float range", scaled_slot("int16", "scale = 1e39\n"),
     "11: slot.0.scale: the raw value -32768 would read as -3.2768e+43, beyond the float range"},
    {"offset past the float range beside a scale",
     scaled_slot("int16", "scale = 2\noffset = 1e39\n"),
     "12: slot.0.offset: the raw value -32768 would read as 1e+39, beyond the float range"},
    {"lowest raw value scaled past the float range",
     scaled_slot("int16", "scale = 1e34\noffset = -1e38\n"),
     "11: slot.0.scale: the raw value -32768 would read as -4.2768e+38, beyond the float range"},
    {"highest 32-bit raw value scaled past the float range",
     scaled_slot("uint32_abcd", "scale = 8e28\n"),
     "11: slot.0.scale: the raw value 4.294967e+09 would read as 3.435974e+38, beyond the float "
     "range"},
    {"negative scale past the float range", scaled_slot("int32_dcba", "scale = -1.6e29\n"),
     "11: slot.0.scale: the raw value -2.147484e+09 would read as 3.435974e+38, beyond the float "
     "range"},
    {"timeout zero",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"int16\"\nchannels = 4\ntimeout_ms = 0\n",
     "11: slot.0.timeout_ms: 0 is out of range 1 to 60000"},
    {"port out of range",
     "[slot.0]\n" + tcp + "port = 70000\nunit = 1\nformat = \"int16\"\nchannels = 4\n",
     "8: slot.0.port: 70000 is out of range 1 to 65535"},
    // Any other rate is the line's to refuse.
    {"baud rate zero",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nbaud = 0\nunit = 1\n"
     "format = \"int16\"\nchannels = 4\n",
     "8: slot.0.baud: 0 is out of range 1 to 2147483647"},
    {"gap between frames past a second",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nframe_gap_us = 1000001\n"
     "unit = 1\nformat = \"int16\"\nchannels = 4\n",
     "8: slot.0.frame_gap_us: 1000001 is out of range 0 to 1000000"},
    // Characters that the parser once took into a branch it holds unreachable.
    {"non-ASCII character in a key", "[slot.0]\ns\xC3\xA4[T\n",
     "6: Error while parsing key-value pair: expected '=', saw '\\xEF\\xBF\\xBD'"},
    {"non-ASCII character after a line-ending backslash",
     "[slot.0]\ntransport = \"tcp\"\nhost = \"\"\"\\\n\xC2\xA7\"\"\"\n",
     "7: slot.0.host: must be ASCII text"},
    {"control character in a comment", "# bell \x07\n",
     "5: Error while parsing comment: control characters other than TAB (U+0009) are explicitly "
     "prohibited in comments"},
    {"terminal escape in a key", "[slot.0]\ntransport = \"simulator\"\n\"\\u001b[31mred\" = 1\n",
     "7: slot.0.\\x1B[31mred: unknown key"},
    {"quoted table defined twice", "[slot.\"1\"]\n",
     "5: Error while parsing table header: cannot redefine existing table 'slot.\"1\"'"},
    {"quoted key defined twice", "[slot.0]\ntransport = \"simulator\"\n\"transport\" = \"tcp\"\n",
     "7: Error while parsing key-value pair: cannot redefine existing string '\"transport\"'"},
    {"host longer than a host name can be",
     "[slot.0]\ntransport = \"tcp\"\nhost = \"" + std::string(254, 'h') + "\"\n",
     "7: slot.0.host: 254 characters, more than the 253 it may have"},
    {"device path longer than 255",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/" + std::string(251, 'd') + "\"\n",
     "7: slot.0.device: 256 characters, more than the 255 it may have"},
    {"non-ASCII device", "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/tty\xC3\x84\"\n",
     "7: slot.0.device: must be ASCII text"},
    {"one serial line, two settings",
     "[slot.0]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nunit = 1\nformat = \"int16\"\n"
     "channels = 4\n[slot.2]\ntransport = \"rtu\"\ndevice = \"/dev/ttyS0\"\nparity = \"even\"\n"
     "unit = 2\nformat = \"int16\"\nchannels = 4\n",
     "13: slot.2.device: this device is already set up with other serial settings"},
    // One gateway is one kept connection, so its slots agree on how long it stays idle.
    {"one gateway, the idle limit set in the first slot",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"int16\"\nchannels = 4\nidle_s = 5\n[slot.2]\n" +
         tcp + "unit = 2\nformat = \"int16\"\nchannels = 4\n",
     "14: slot.2.host: this gateway is already set up with another idle_s"},
    {"one gateway, the idle limit set in the second slot",
     "[slot.0]\n" + tcp + "unit = 1\nformat = \"int16\"\nchannels = 4\n[slot.2]\n" + tcp +
         "unit = 2\nformat = \"int16\"\nchannels = 4\nidle_s = 5\n",
     "17: slot.2.idle_s: this gateway is already set up with another idle_s"},
    {"unknown key of an iio slot", iio + "device = \"ads1115\"\nchannels = 4\nspeed = 3\n",
     "9: slot.6.speed: unknown key"},
    {"Modbus key in an iio slot", iio + "device = \"ads1115\"\nchannels = 4\nunit = 1\n",
     "9: slot.6.unit: not used by an iio slot"},
    {"iio slot without a device", iio + "channels = 4\n",
     "5: slot.6.device: missing, an iio slot needs it"},
    {"empty iio device", iio + "device = \"\"\nchannels = 4\n",
     "7: slot.6.device: must be a non-empty string"},
    {"fewer channel ids than channels",
     iio + "device = \"ads1115\"\nchannels = 4\nchannel_ids = [\"voltage0\", \"voltage1\"]\n",
     "9: slot.6.channel_ids: 2 ids for 4 channels; one id per channel"},
    {"more channel ids than channels",
     iio + "device = \"ads1115\"\nchannels = 1\nchannel_ids = [\"voltage0\", \"voltage1\"]\n",
     "9: slot.6.channel_ids: 2 ids for 1 channels; one id per channel"},
    {"channel ids not a list",
     iio + "device = \"ads1115\"\nchannels = 1\nchannel_ids = \"voltage0\"\n",
     "9: slot.6.channel_ids: must be a list of channel ids, such as [\"voltage0\", \"voltage1\"]"},
    {"empty channel id", iio + "device = \"ads1115\"\nchannels = 1\nchannel_ids = [\"\"]\n",
     "9: slot.6.channel_ids: must be a non-empty string"},
    {"context of a kind libiio does not know",
     iio + "context = \"foo:bar\"\ndevice = \"a\"\nchannels = 1\n",
     "7: slot.6.context: must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\""},
    {"network context without a host", iio + "context = \"ip:\"\ndevice = \"a\"\nchannels = 1\n",
     "7: slot.6.context: must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\""},
    {"network context on port 0",
     iio + "context = \"ip:10.0.0.5:0\"\ndevice = \"a\"\nchannels = 1\n",
     "7: slot.6.context: must be \"local:\", \"ip:HOST\" or \"ip:HOST:PORT\""},
    {"iio timeout zero", iio + "device = \"a\"\nchannels = 1\ntimeout_ms = 0\n",
     "9: slot.6.timeout_ms: 0 is out of range 1 to 60000"},
};

// Tries both read calls over the whole backplane, so that a refused file cannot pass by failing in
// just one of them. It stops at the first read that succeeds.
bool any_read_succeeds(HANDLE port)
{
    // As large as the capacity of 128 handed to the read of all channels below, and above the 125
    // channels that a raw format may have.
    std::array<float, 128> values{};
    int32_t count = 0;
    // Slots run from 0 to 7; -1 and 8 lie just outside and must not read either.
    for (int16_t slot = -1; slot <= 8; ++slot) {
        // This call is given no channel total, so it also reaches slots whose channel count is not
        // among the totals tried below.
        if (pac_ReadAIAllExt(port, slot, values.data(), 128, &count))
            return true;
        // A single read must state the slot's channel count, and one with another count fails, so
        // one total alone could miss a slot that does work. The 8 is the one that would catch
        // valid_slot still being in use.
        for (const int16_t total : std::initializer_list<int16_t>{1, 4, 8, 16, 32})
            if (pac_ReadAI(port, slot, 0, total, values.data()))
                return true;
    }
    return false;
}

// Each fault goes through the same round: write the file, open, compare the message, then check
// that nothing reads. The expectations do not end the loop, so one run shows all the faults that
// differ.
TEST(BackplaneConfig, EveryFaultRefusesTheWholeFileWithOneLine)
{
    for (const Fault& fault : faults) {
        // Declared inside the loop, so each fault has a file of its own that stays until its reads
        // are done.
        BackplaneFile file(valid_slot + fault.text);
        HANDLE port = nullptr;
        // The refusal is expected from the open itself; what the reads below print is not captured
        // here.
        const std::string message = standard_error_of([&] { port = uart_Open(""); });
        // The comparison is of the whole text: a second line, another line number or a missing
        // suffix fails it.
        EXPECT_EQ(message, "pacsdk: " + file.path() + ":" + fault.expected + suffix) << fault.why;
        // The open may hand back a port even though the file was refused, so the message alone
        // proves little. If only the faulty slot had been dropped, slot 1 would still answer here
        // with its 8 channels.
        EXPECT_FALSE(any_read_succeeds(port)) << fault.why;
        uart_Close(port);
    }
}

// Scalings whose extreme raw values still round to a finite float, the largest float itself
// among them.
TEST(BackplaneConfig, ScalingsWithinTheFloatRangeAreAccepted)
{
    // Each lies just inside a limit that a fault above crosses. The first offset is below the
    // halfway point 3.4028235677973366e38 and so rounds down to the largest float. The others stay
    // under that float, about 3.40282e38, at their extreme raw values: -32768 times 1.0384e34 is
    // about -3.40263e38, 4294967295 times 7.9e28 about 3.39302e38, and -2147483648 times -1.58e29
    // about 3.39302e38, which an offset of -1e30 hardly moves.
    const std::vector<std::pair<std::string, std::string>> scalings = {
        {"uint16", "offset = 3.4028235614590836e38\n"},
        {"int16", "scale = 1.0384e34\n"},
        {"uint32_abcd", "scale = 7.9e28\n"},
        {"int32_cdab", "scale = -1.58e29\noffset = -1e30\n"},
    };
    // The scaled slot is checked only for being accepted: it is a TCP slot, and this test starts
    // no module to answer it.
    for (const auto& [format, extra] : scalings) {
        BackplaneFile file(valid_slot + scaled_slot(format, extra));
        HANDLE port = nullptr;
        // Silence is half of the proof; the read below is the other half.
        EXPECT_EQ(standard_error_of([&] { port = uart_Open(""); }), "") << format << " " << extra;
        float value = 0.0f;
        // Reads the simulated slot 1 and not the scaled slot 0. A refused file fails every slot,
        // so a value from this one shows that the file was taken with the scaling in it.
        EXPECT_TRUE(pac_ReadAI(port, 1, 0, 8, &value)) << format << " " << extra;
        uart_Close(port);
    }
}

// Every example line of the library's README is one that the table above expects, so the
// README cannot show a message that the library does not print.
TEST(BackplaneConfig, TheReadmeShowsOnlyMessagesOfTheFaultTable)
{
    // The README writes a bare file name where a real message has the file's path, so the examples
    // are matched with this prefix and not with a path.
    const std::string prefix = "pacsdk: backplane.toml:";
    const std::vector<std::string> examples = readme_lines(PACSDK_README, prefix);
    // Without this the loop below would pass with nothing checked, should the README drop its
    // examples or word their beginning differently.
    EXPECT_FALSE(examples.empty());
    // The README shortens the suffix to "; ...", so that is what gets appended. The fault of the
    // unknown slot key, for one, allows the example "pacsdk: backplane.toml:11: slot.0.speed:
    // unknown key; ...". A message reworded in the table must be reworded in the README too.
    for (const std::string& example : examples)
        EXPECT_TRUE(std::any_of(
            faults.begin(), faults.end(),
            [&](const Fault& fault) { return example == prefix + fault.expected + "; ..."; }))
            << "no fault gives: " << example;
}

// A named file that cannot be found counts as a fault, unlike an empty file, which is accepted in
// silence although neither gives a slot to read.
TEST(BackplaneConfig, AMissingFileIsRefused)
{
    // The variable is set by hand because this path must not exist; the final 1 replaces a value
    // that is already there.
    setenv("PACSDK_CONFIG", "/nonexistent/backplane.toml", 1);
    HANDLE port = nullptr;
    const std::string message = standard_error_of([&] { port = uart_Open(""); });
    // Cleared straight after the open, which has looked for the file by then, so that a later test
    // in the same process does not inherit the path.
    unsetenv("PACSDK_CONFIG");
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the text. A space follows the colon, not a line number, as there is no
    // line to name; the reason after it is left open.
    EXPECT_EQ(message.rfind("pacsdk: /nonexistent/backplane.toml: ", 0), 0u) << message;
    // As the wording is not compared in full, the single line has to be checked by counting
    // newlines.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    EXPECT_FALSE(any_read_succeeds(port));
    uart_Close(port);
}

// Keeps the example file usable as it stands: it must open without a message and its slot 0 must
// read.
TEST(BackplaneConfig, TheExampleFileIsAccepted)
{
    setenv("PACSDK_CONFIG", EXAMPLE_BACKPLANE, 1);
    HANDLE port = nullptr;
    const std::string message = standard_error_of([&] { port = uart_Open(""); });
    unsetenv("PACSDK_CONFIG");
    EXPECT_EQ(message, "");
    float value = 0.0f;
    EXPECT_TRUE(pac_ReadAI(port, 0, 0, 8, &value));
    // Compared exactly, and slot 0 must have 8 channels for the read to succeed, so a change to
    // that slot in the example file has to be made here as well.
    EXPECT_EQ(value, -5.0f);
    uart_Close(port);
}

// UTF-8 and Latin-1 alike, and bytes that are neither, such as an overlong form.
TEST(BackplaneConfig, CommentsMayHoldAnyBytesButControlCharacters)
{
    // The odd bytes stand in comments on their own lines and in one behind a table header. A hex
    // escape runs on for as long as hex digits follow: the h after \xBC and \xFC ends it, while a
    // letter from a to f would be swallowed. That is why the degree unit in the fault table is
    // split into two literals before its C.
    BackplaneFile file(
        "# K\xC3\xBChlung, Halle 3 \xE2\x80\x94 \xE5\x86\xB7\xE5\x8D\xB4\xE3\x80\x80\n"
        "# K\xFChlung (Latin-1), \xE0\x80\xA4 overlong, \x80\xFF stray\n"
        "[slot.3] # \xC2\xA7 \xEF\xBB\xBF \xF0\x9F\x94\xA7\n"
        "transport = \"simulator\"\nchannels = 2\n");
    HANDLE port = nullptr;
    const std::string message = standard_error_of([&] { port = uart_Open(""); });
    EXPECT_EQ(message, "");
    float value = 0.0f;
    // Reading the second of the two channels shows that the header and the settings after the
    // comments were still understood, not just passed over in silence.
    EXPECT_TRUE(pac_ReadAI(port, 3, 1, 2, &value));
    uart_Close(port);
}

// The keys that label the tool's rows are read by every program, the dialog among them, and
// change none of its reads.
TEST(BackplaneConfig, TheLabelKeysChangeNoRead)
{
    // Ends inside the table of slot 3, so lines appended to it become settings of that slot.
    const std::string slots = "[slot.3]\ntransport = \"simulator\"\nchannels = 2\n";
    // The order matters: controller has to come before the first table, or it would count as a key
    // of the slot and refuse the file. The two lists have one entry for each of the two channels,
    // as the fault table demands.
    const std::string labelled = "controller = \"press-3\"\n" + slots +
                                 "names = [\"inlet\", \"outlet\"]\nunits = [\"bar\", \"C\"]\n";
    std::vector<std::array<float, 2>> values;
    // The plain text runs first, so values[0] comes from it and values[1] from the labelled one.
    for (const std::string& text : {slots, labelled}) {
        BackplaneFile file(text);
        HANDLE port = nullptr;
        EXPECT_EQ(standard_error_of([&] { port = uart_Open(""); }), "") << text;
        std::array<float, 2> read{};
        int32_t count = 0;
        // The comparison at the end depends on this check: two failed reads could leave both
        // arrays at zero, and equal.
        EXPECT_TRUE(pac_ReadAIAllExt(port, 3, read.data(), 2, &count)) << text;
        EXPECT_EQ(count, 2);
        values.push_back(read);
        uart_Close(port);
    }
    // An exact comparison, which relies on the simulator giving the same values after each open.
    EXPECT_EQ(values[0], values[1]);
}

// Slot 3 reads, which shows that the file was accepted; the failure of slot 0 is then due to the
// slot not being listed and not to a refusal.
TEST(BackplaneConfig, SlotsNotListedAreEmpty)
{
    BackplaneFile file("[slot.3]\ntransport = \"simulator\"\nchannels = 2\n");
    HANDLE port = uart_Open("");
    float value = 0.0f;
    EXPECT_TRUE(pac_ReadAI(port, 3, 1, 2, &value));
    EXPECT_EQ(value, 296.25f);
    // An unlisted slot gets no simulated module by default: the read fails.
    EXPECT_FALSE(pac_ReadAI(port, 0, 0, 8, &value));
    uart_Close(port);
}

} // namespace

// The library keeps what it read of the file; a change of the text, even one that leaves its
// size and, within the clock's grain, its time as they were, counts from the next open on.
TEST(BackplaneConfig, AnEditedFileCountsFromTheNextOpen)
{
    // The digit 8 becomes 4 further down, so the size of the file stays the same and cannot give
    // the change away.
    BackplaneFile file("[slot.0]\ntransport = \"simulator\"\nchannels = 8\n");
    float value = 0.0f;
    // This first open and read let the library take in the old text, so that there is something
    // kept which could be out of date.
    HANDLE before = uart_Open("");
    EXPECT_TRUE(pac_ReadAI(before, 0, 0, 8, &value));
    uart_Close(before);

    // The stream is a temporary: it is flushed and closed at the end of this statement, so the new
    // text is complete on disk before the next open.
    std::ofstream(file.path(), std::ios::trunc)
        << "[slot.0]\ntransport = \"simulator\"\nchannels = 4\n";
    HANDLE after = uart_Open("");
    // The old total must fail and the new one succeed. The failure alone would also fit a refused
    // file, and the success shows that the new text is in use.
    EXPECT_FALSE(pac_ReadAI(after, 0, 0, 8, &value));
    EXPECT_TRUE(pac_ReadAI(after, 0, 0, 4, &value));
    uart_Close(after);
}

// No slot is listed, so nothing reads, yet this is not a fault and the open prints nothing.
TEST(BackplaneConfig, AnEmptyFileIsAnEmptyBackplane)
{
    BackplaneFile file("");
    HANDLE port = nullptr;
    const std::string message = standard_error_of([&] { port = uart_Open(""); });
    EXPECT_EQ(message, "");
    // Covers the slots from 0 to 7 and one on either side, so an empty file cannot bring up a slot
    // by default.
    EXPECT_FALSE(any_read_succeeds(port));
    uart_Close(port);
}
