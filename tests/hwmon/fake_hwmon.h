// A fake /sys/class/hwmon: chip folders with the files the kernel would show, written by the
// tests themselves inside the private mount namespace that tests/iio/in_private_sysfs.sh
// makes, where /sys/class is a tmpfs of its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct FakeChip {
    // Its folder, such as "hwmon0".
    std::string number;
    std::string name;
    // Where its device link leads, such as "/sys/class/fake-devices/i2c-1/1-0048"; no link
    // when empty.
    std::string device;
    // Input files and their text, such as {"temp1_input", "45500"}, each written with the
    // kernel's newline.
    std::vector<std::pair<std::string, std::string>> inputs;
};

// Throws unless /sys/class is the namespace's tmpfs, so that nothing is written to a real sysfs.
void require_fake_hwmon();

void install_chip(const FakeChip& chip);
void remove_every_chip();
// Gives the chip the number that the kernel gives it after a driver is loaded again.
void renumber_chip(const std::string& number, const std::string& renumbered);
// Writes the file of the chip exactly as given.
void write_chip_file(const std::string& number, const std::string& file, const std::string& text);
