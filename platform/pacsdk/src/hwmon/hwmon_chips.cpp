/*
 * Finds chips and reads their sensors by walking sysfs afresh on each call; nothing is kept
 * between calls. The listing goes through the class folders in number order and turns each one
 * with a readable name into a chip, and the search by name and device filters that listing down to
 * exactly one. The chip it returns carries the folder path that the sensor functions then build
 * on, so it holds only while the kernel keeps that numbering. Failures come back as a Result, or
 * as a shorter list.
 */
#include "hwmon/hwmon_chips.h"
#include "common/attribute_number.h"
#include "common/sysfs_line.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace pacsdk
{

namespace
{

const std::filesystem::path hwmon_class = "/sys/class/hwmon";

// The number after its kind, for "in2" before "in10"; -1 for none.
long number_after(const std::string& text, std::size_t kind_length)
{
    const std::string digits = text.substr(kind_length);
    // At most nine digits, so the value fits even a 32-bit long and std::stol cannot throw.
    // "temp1" with a kind of 4 characters gives 1; "temp" and "temp1x" give -1.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return -1;
    return std::stol(digits);
}

// Splits at the first digit, so that pairs compare by kind and then by number: "in10" becomes
// {"in", 10} and sorts after {"in", 2}, where plain text would put it first.
std::pair<std::string, long> sort_key(const std::string& id)
{
    const std::size_t digits = id.find_first_of("0123456789");
    const std::size_t kind = digits == std::string::npos ? id.size() : digits;
    return {id.substr(0, kind), number_after(id, kind)};
}

std::string device_of(const std::filesystem::path& folder)
{
    std::error_code error;
    // The link is resolved because a slot's device is compared with this text exactly. A link that
    // is missing or cannot be resolved gives the empty string rather than an exception.
    const std::filesystem::path device = std::filesystem::canonical(folder / "device", error);
    return error ? std::string() : device.string();
}

std::vector<std::filesystem::path> chip_folders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    // With the error code given, a missing class folder or a failed step ends the loop instead of
    // throwing, and the folders found so far are still returned.
    for (std::filesystem::directory_iterator entry(hwmon_class, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().rfind("hwmon", 0) == 0)
            folders.push_back(entry->path());
    }
    std::sort(folders.begin(), folders.end(), [](const auto& one, const auto& other) {
        return sort_key(one.filename().string()) < sort_key(other.filename().string());
    });
    return folders;
}

std::string numbers_of(const std::vector<HwmonChip>& chips)
{
    std::string numbers;
    for (const HwmonChip& chip : chips)
        numbers += (numbers.empty() ? "" : ", ") + chip.number;
    return numbers;
}

} // namespace

std::vector<HwmonChip> hwmon_chips()
{
    std::vector<HwmonChip> chips;
    for (const std::filesystem::path& folder : chip_folders()) {
        const Result<std::string> name = sysfs_line(folder / "name", "name");
        if (name)
            chips.push_back(
                {folder.string(), folder.filename().string(), *name, device_of(folder)});
    }
    return chips;
}

Result<HwmonChip> hwmon_chip(const std::string& name, const std::string& device)
{
    std::vector<HwmonChip> found;
    for (HwmonChip& chip : hwmon_chips()) {
        if (chip.name == name && (device.empty() || chip.device == device))
            found.push_back(std::move(chip));
    }
    if (found.empty())
        return failed(FailureKind::not_found,
                      "no hwmon chip named " + name + (device.empty() ? "" : " at " + device));
    // Two chips of one name are never chosen between, since taking the first would let the
    // kernel's numbering decide which one is read.
    if (found.size() > 1)
        return failed(
            FailureKind::not_found,
            std::to_string(found.size()) + " hwmon chips are named " + name + " (" +
                numbers_of(found) + ")" +
                (device.empty() ? "; the slot's device tells them apart" : " at " + device));
    return std::move(found.front());
}

std::vector<std::string> chip_sensors(const HwmonChip& chip)
{
    std::vector<std::string> sensors;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(chip.folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string file = entry->path().filename().string();
        const std::size_t suffix = file.rfind("_input");
        // "_input" has 6 characters and must end the name: in "temp1_input" it starts at 5, and 5
        // + 6 is the length of 11. What stands before it must be a name that a slot may use, so
        // "fan1_input" is left out.
        if (suffix != std::string::npos && suffix + 6 == file.size() &&
            is_sensor_name(file.substr(0, suffix)))
            sensors.push_back(file.substr(0, suffix));
    }
    std::sort(sensors.begin(), sensors.end(), [](const std::string& one, const std::string& other) {
        return sort_key(one) < sort_key(other);
    });
    return sensors;
}

Result<double> sensor_input(const HwmonChip& chip, const std::string& sensor)
{
    const std::string file = sensor + "_input";
    const std::string path = chip.folder + "/" + file;
    // Asked first so that a missing sensor is told as not_found by its name; a file that is there
    // but cannot be read gives the error of sysfs_line.
    if (access(path.c_str(), F_OK) != 0)
        return failed(FailureKind::not_found, "no sensor " + sensor + " on the chip");
    const Result<std::string> text = sysfs_line(path, file);
    if (!text)
        return tl::unexpected(text.error());
    if (const std::optional<double> number = number_in(*text))
        return *number;
    return failed(FailureKind::bad_answer, file + " is not a number: " + shown_text(*text));
}

bool is_sensor_name(const std::string& text)
{
    for (const std::string kind : {"temp", "in"}) {
        // The number must follow the kind directly, so "intrusion0" is refused although it begins
        // with "in".
        if (text.rfind(kind, 0) == 0 && number_after(text, kind.size()) >= 0)
            return true;
    }
    return false;
}

} // namespace pacsdk
