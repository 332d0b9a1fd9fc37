// The devices the IIO tests read, with what each channel must read as. Channel values follow
// the kernel's IIO ABI: input where there is one, else (raw + offset) × scale.
#pragma once

#include "fake_sysfs.h"

#include <array>

// An ADC with one channel of each kind of value.
inline const FakeDevice adc = {"iio:device0",
                               "ads1115",
                               {
                                   {"in_voltage0_raw", "1000"},
                                   {"in_voltage0_scale", "0.125"},
                                   {"in_voltage0_offset", "0"},
                                   // Not part of the value: a local read leaves it alone.
                                   {"in_voltage0_sampling_frequency", "860"},
                                   {"in_voltage1_raw", "-200"},
                                   {"in_voltage1_offset", "8"},
                                   {"in_voltage1_scale", "0.5"},
                                   // The processed value wins over raw and scale.
                                   {"in_voltage2_input", "42.5"},
                                   {"in_voltage2_raw", "7"},
                                   {"in_voltage2_scale", "2"},
                                   // Neither offset nor scale: the raw value as it is.
                                   {"in_voltage3_raw", "3"},
                                   // An output: not a channel that a read may name.
                                   {"out_voltage5_raw", "9"},
                               }};
inline constexpr std::array<float, 4> adc_values = {125.0f, -96.0f, 42.5f, 3.0f};

// Another ADC, whose first channel has the same attribute files as the first one's.
inline const FakeDevice second_adc = {"iio:device3",
                                      "ads7828",
                                      {
                                          {"in_voltage0_raw", "5"},
                                          {"in_voltage0_scale", "2"},
                                          {"in_voltage0_offset", "0"},
                                      }};

// A device whose channels each fail in their own way; only voltage3 reads.
inline const FakeDevice faulty = {"iio:device1",
                                  "mcp3208",
                                  {
                                      {"in_voltage0_raw", "abc"},
                                      {"in_voltage1_raw", "10"},
                                      {"in_voltage1_scale", "0.5x"},
                                      {"in_voltage2_scale", "1"},
                                      {"in_voltage3_raw", "5"},
                                      {"in_voltage4_raw", "1e39"},
                                      // Words that strtod would take for numbers.
                                      {"in_voltage5_raw", "nan"},
                                      {"in_voltage6_raw", "inf"},
                                      // Each a number, their product beyond a double.
                                      {"in_voltage7_raw", "1e200"},
                                      {"in_voltage7_scale", "1e200"},
                                      // Listed after voltage9, not between voltage1 and 2.
                                      {"in_voltage10_raw", "ten"},
                                  },
                                  {
                                      // Cut short: without its newline, or with a NUL.
                                      {"in_voltage8_raw", "42"},
                                      {"in_voltage9_raw", std::string("12\0"
                                                                      "999\n",
                                                                      7)},
                                  }};
