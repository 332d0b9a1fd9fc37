// The Modbus units of the tests, in one table: the test server serves every unit of it, the
// tests' backplane files name its units and their values are what the reads must give, so a
// unit is written down once and the server, the file and the expectation cannot drift apart.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

enum class RegisterKind { input, holding };

struct Scaling {
    double scale;
    double offset;
};

struct TestUnit {
    int unit;
    // The value format of the backplane file, which the server encodes its values in.
    std::string format;
    int first_register = 0;
    RegisterKind registers = RegisterKind::input;
    // The raw values served from the first register on, one for each channel.
    std::vector<double> values = {};
    std::optional<Scaling> scaling = {};
    // A fault the server answers with in place of values (see modbus_test_server.py), for a
    // module of fault_channels channels; "absent" is a table the unit does not have.
    std::string fault = {};
    int fault_channels = 0;

    int channels() const;
    // What reading the channels gives: the values, scaled as the slot says.
    std::vector<float> expected() const;
};

// A [slot.N] section for the unit behind link (the transport's lines); extra lines follow.
// Holding registers are named; input registers are left to the default.
std::string modbus_slot(int slot, const std::string& link, const TestUnit& unit,
                        const std::string& extra = "");

// The test server's arguments: every unit of the table.
std::vector<std::string> server_arguments();

namespace test_units
{

// All four bytes differ in 123456.78125 and 0.1, so every byte and word order shows.
inline const std::vector<double> floats = {1.5,
                                           -2.25,
                                           1000.125,
                                           123456.78125,
                                           double{0.1f},
                                           double{FLT_MAX},
                                           -std::numeric_limits<double>::infinity(),
                                           std::nan("")};
// All four bytes differ in 0x12345678 and 0x87654321; 2^24 + 1 is no float, so it shows
// whether scaling is done in double.
inline const std::vector<double> int32_raw = {-2147483648.0, -1,         0,           1,
                                              2147483647,    0x12345678, -0x789abcdf, 16777217};
inline const std::vector<double> uint32_raw = {0,          1,          2147483648.0, 4294967295.0,
                                               0x12345678, 0x87654321, 16777217};

// Every format and word order.
inline const TestUnit float32_abcd{.unit = 1, .format = "float32_abcd", .values = floats};
inline const TestUnit float32_cdab{.unit = 2, .format = "float32_cdab", .values = floats};
inline const TestUnit float32_badc{.unit = 3, .format = "float32_badc", .values = floats};
inline const TestUnit float32_dcba{.unit = 4, .format = "float32_dcba", .values = floats};
inline const TestUnit int16{.unit = 5,
                            .format = "int16",
                            .first_register = 100,
                            .values = {-32768, -1, 0, 1, 32767, 1234},
                            .scaling = Scaling{0.5, -10}};
inline const TestUnit uint16{
    .unit = 6, .format = "uint16", .first_register = 7, .values = {0, 1, 32768, 65535}};
// As many floats as one request carries, up to the last register there is.
inline const TestUnit many_floats{.unit = 7,
                                  .format = "float32_cdab",
                                  .first_register = 65412,
                                  .values = std::vector<double>(62, 0.5)};
inline const TestUnit int32_abcd{
    .unit = 8, .format = "int32_abcd", .values = int32_raw, .scaling = Scaling{1, 0}};
inline const TestUnit int32_cdab{
    .unit = 9, .format = "int32_cdab", .values = int32_raw, .scaling = Scaling{0.001, 5}};
inline const TestUnit int32_badc{
    .unit = 10, .format = "int32_badc", .values = int32_raw, .scaling = Scaling{-2, 0}};
inline const TestUnit int32_dcba{
    .unit = 11, .format = "int32_dcba", .values = int32_raw, .scaling = Scaling{1, -16777216}};
inline const TestUnit uint32_abcd{
    .unit = 12, .format = "uint32_abcd", .values = uint32_raw, .scaling = Scaling{1, -16777216}};
inline const TestUnit uint32_cdab{
    .unit = 13, .format = "uint32_cdab", .values = uint32_raw, .scaling = Scaling{1, 0}};
inline const TestUnit uint32_badc{
    .unit = 14, .format = "uint32_badc", .values = uint32_raw, .scaling = Scaling{0.5, -1}};
inline const TestUnit uint32_dcba{
    .unit = 15, .format = "uint32_dcba", .values = uint32_raw, .scaling = Scaling{1e-9, 0}};

// One unit serves other values in each table, so that the wrong function code cannot pass.
inline const TestUnit input_floats{.unit = 16, .format = "float32_abcd", .values = {1.5, 2.5, 3.5}};
inline const TestUnit holding_floats{.unit = 16,
                                     .format = "float32_abcd",
                                     .registers = RegisterKind::holding,
                                     .values = {-7.25, -8.5, -9.75}};
inline const TestUnit input_raw{
    .unit = 17, .format = "uint16", .first_register = 20, .values = {1, 2, 3, 4}};
inline const TestUnit holding_raw{.unit = 17,
                                  .format = "uint16",
                                  .first_register = 20,
                                  .registers = RegisterKind::holding,
                                  .values = {400, 300, 200, 100}};

// A gateway's unit that keeps its floats, low word first, in holding registers and has no
// input registers at all.
inline const TestUnit holding_only{.unit = 18,
                                   .format = "float32_cdab",
                                   .registers = RegisterKind::holding,
                                   .values = {304.25, 2.5}};
inline const TestUnit holding_only_input{
    .unit = 18, .format = "float32_cdab", .fault = "absent", .fault_channels = 2};

// Every way an exchange can fail, and one module that answers beside them.
inline const TestUnit stall{
    .unit = 20, .format = "float32_abcd", .fault = "stall", .fault_channels = 4};
inline const TestUnit late{
    .unit = 21, .format = "float32_abcd", .fault = "late", .fault_channels = 4};
inline const TestUnit drop{
    .unit = 22, .format = "float32_abcd", .fault = "drop", .fault_channels = 4};
inline const TestUnit exception{
    .unit = 23, .format = "float32_abcd", .fault = "exception", .fault_channels = 4};
inline const TestUnit garble{
    .unit = 24, .format = "float32_abcd", .fault = "garble", .fault_channels = 4};
inline const TestUnit short_answer{
    .unit = 25, .format = "float32_abcd", .fault = "short", .fault_channels = 4};
inline const TestUnit no_such_unit{
    .unit = 27, .format = "float32_abcd", .fault = "gateway", .fault_channels = 4};
inline const TestUnit no_path_to_unit{
    .unit = 28, .format = "float32_abcd", .fault = "gateway_path", .fault_channels = 4};
// Answers one request with its zeros, the next with exception 4, and so on.
inline const TestUnit every_other{
    .unit = 29, .format = "float32_abcd", .fault = "every_other", .fault_channels = 4};
inline const TestUnit beside_faults{
    .unit = 26, .format = "float32_abcd", .values = {0.5, 1.5, 2.5, 3.5}};

// The endurance run: a module that answers and one that answers every request with an
// exception.
inline const TestUnit endurance_floats{
    .unit = 30, .format = "float32_abcd", .values = {12.5, 1, 2, 3, 4, 5, 6, 7}};
inline const TestUnit endurance_exception{
    .unit = 31, .format = "float32_abcd", .fault = "exception", .fault_channels = 8};

// What the test server serves.
inline const std::vector<const TestUnit*> served = {
    &float32_abcd,
    &float32_cdab,
    &float32_badc,
    &float32_dcba,
    &int16,
    &uint16,
    &many_floats,
    &int32_abcd,
    &int32_cdab,
    &int32_badc,
    &int32_dcba,
    &uint32_abcd,
    &uint32_cdab,
    &uint32_badc,
    &uint32_dcba,
    &input_floats,
    &holding_floats,
    &input_raw,
    &holding_raw,
    &holding_only,
    &holding_only_input,
    &stall,
    &late,
    &drop,
    &exception,
    &garble,
    &short_answer,
    &no_such_unit,
    &no_path_to_unit,
    &every_other,
    &beside_faults,
    &endurance_floats,
    &endurance_exception,
};

} // namespace test_units
