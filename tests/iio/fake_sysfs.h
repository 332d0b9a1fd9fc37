// A fake /sys/bus/iio/devices for libiio's local backend: folders with the files the kernel
// would show, written by the tests themselves inside the private mount namespace that
// in_private_sysfs.sh makes.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct FakeDevice {
    std::string id; // its folder, such as "iio:device0"
    std::string name;
    // Attribute files and their contents, such as {"in_voltage0_raw", "1000"}, each written
    // with the newline that the kernel ends every attribute with.
    std::vector<std::pair<std::string, std::string>> files;
    // Files written exactly as given, as no kernel writes them.
    std::vector<std::pair<std::string, std::string>> exact_files = {};
};

// Throws unless /sys/bus is the namespace's tmpfs, so that nothing is written to a real sysfs.
void require_fake_sysfs();

void install_device(const FakeDevice& device);
void remove_device(const std::string& id);
void remove_every_device();

std::string device_file(const std::string& id, const std::string& file);
