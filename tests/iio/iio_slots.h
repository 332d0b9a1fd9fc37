// What the IIO tests share: backplane slots naming the fake devices, reads that keep the
// library's failure line, and the process's open descriptors.
#pragma once

#include "PACSDK.h"

#include <string>
#include <vector>

// A [slot.N] table of transport "iio"; extra holds further settings, one per line.
std::string iio_slot(int slot, const std::string& context, const std::string& device, int channels,
                     const std::string& extra = "");

// libiio writes lines of its own ("ERROR: ...") to standard error; failure keeps only the
// library's, those that begin with "pacsdk: ".
struct Read {
    bool ok = false;
    float value = 0;
    std::string failure;
};

Read read_ai(HANDLE port, int16_t slot, int16_t channel, int16_t total);

struct ReadAll {
    bool ok = false;
    std::vector<float> values;
    int32_t count = 0;
    std::string failure;
};

ReadAll read_all(HANDLE port, int16_t slot, uint32_t capacity);

// Checks that every channel of the slot, which names the fake ADC with its four channels,
// reads its value, one at a time and all in one read.
void expect_adc_values(HANDLE port, int16_t slot);

int open_descriptors();

// Opens a port on a backplane that names no IIO context, so that the library drops the
// contexts it keeps.
void forget_contexts();
