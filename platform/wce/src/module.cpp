// The module registry: the executable, whose resources the linker placed
// between two symbols, and the resource sets loaded from memory.
#include "module.h"
#include "refusal.h"
#include "resource_section.h"

#include <wce/resource_module.h>
#include <windows.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

// Weak, so that a program linked without a resource section still links and
// has a module without resources; the addresses are then null.
extern "C" {
extern const unsigned char wce_resource_section_begin __attribute__((weak));
extern const unsigned char wce_resource_section_end __attribute__((weak));
}

namespace
{

struct Module {
    const void* section;
    size_t size;
    std::vector<wce::ResourceEntry> entries;
};

Module makeModule(const void* section, size_t size)
{
    return {section, size, wce::parseResourceSection(static_cast<const uint8_t*>(section), size)};
}

Module executableModule()
{
    const unsigned char* begin = &wce_resource_section_begin;
    const unsigned char* end = &wce_resource_section_end;
    if (begin == nullptr || end == nullptr || end < begin)
        return makeModule(nullptr, 0);
    return makeModule(begin, static_cast<size_t>(end - begin));
}

// A deque, so that handles, which are the modules' addresses, stay valid as
// modules are added. The executable is the first.
std::deque<Module>& modules()
{
    static std::deque<Module> all{executableModule()};
    return all;
}

HMODULE handleOf(const Module& module)
{
    return reinterpret_cast<HMODULE>(const_cast<Module*>(&module));
}

// A null handle names the executable, as in Win32; an unknown one nothing, and the call of
// the function named is refused.
const Module* moduleFrom(HMODULE handle, const char* function)
{
    auto& all = modules();
    if (handle == nullptr)
        return &all.front();
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const Module& module) { return handleOf(module) == handle; });
    if (found == all.end()) {
        wce::refuse(function, "no such module");
        return nullptr;
    }
    return &*found;
}

std::optional<uint16_t> decimalNumber(std::u16string_view text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    uint32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value <= 0xFFFF ? std::optional<uint16_t>(static_cast<uint16_t>(value)) : std::nullopt;
}

// Win32 lets "#123" name the number 123.
wce::ResourceId resourceIdFrom(LPCWSTR nameOrNumber)
{
    if (IS_INTRESOURCE(nameOrNumber))
        return {LOWORD(nameOrNumber), {}};
    std::u16string_view text(nameOrNumber);
    if (text.starts_with(u'#')) {
        if (auto number = decimalNumber(text.substr(1)))
            return {*number, {}};
    }
    return {0, std::u16string(text)};
}

std::string describe(LPCWSTR nameOrNumber)
{
    if (IS_INTRESOURCE(nameOrNumber))
        return std::to_string(LOWORD(nameOrNumber));
    return '"' + QString::fromUtf16(nameOrNumber).toStdString() + '"';
}

HRSRC findEntry(HMODULE handle, LPCWSTR type, LPCWSTR name, std::optional<WORD> language,
                const char* function)
{
    const Module* module = moduleFrom(handle, function);
    if (module == nullptr)
        return nullptr;
    if (type == nullptr || name == nullptr) {
        wce::refuse(function, "no type or no name");
        return nullptr;
    }
    const wce::ResourceId wantedType = resourceIdFrom(type);
    const wce::ResourceId wantedName = resourceIdFrom(name);
    for (const wce::ResourceEntry& entry : module->entries) {
        if (wce::resourceIdMatches(entry.type, wantedType) &&
            wce::resourceIdMatches(entry.name, wantedName) &&
            (!language || entry.language == *language))
            return reinterpret_cast<HRSRC>(const_cast<wce::ResourceEntry*>(&entry));
    }
    wce::refuse(function, "no resource of type " + describe(type) + " named " + describe(name));
    return nullptr;
}

const wce::ResourceEntry* entryFrom(HMODULE handle, HRSRC resource, const char* function)
{
    const Module* module = moduleFrom(handle, function);
    if (module == nullptr)
        return nullptr;
    if (resource == nullptr) {
        wce::refuse(function, "no resource");
        return nullptr;
    }
    for (const wce::ResourceEntry& entry : module->entries) {
        if (reinterpret_cast<HRSRC>(const_cast<wce::ResourceEntry*>(&entry)) == resource)
            return &entry;
    }
    wce::refuse(function, "no such resource in the module");
    return nullptr;
}

std::string executablePath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

// The executable is the only module with a name of its own: it has none.
HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (moduleName != nullptr) {
        wce::refuse(__func__, "no module named " + describe(moduleName));
        return nullptr;
    }
    return handleOf(modules().front());
}

// Every module lives in the executable's image, so each one's file is the
// executable. A path longer than the buffer is cut to size - 1 characters and
// terminated, and the result is then size, as Win32 does.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (moduleFrom(module, __func__) == nullptr)
        return 0;
    if (fileName == nullptr || size == 0) {
        wce::refuse(__func__, "no buffer");
        return 0;
    }
    // Linux file names are bytes; ones that are not UTF-8 come out as U+FFFD.
    const std::u16string path = QString::fromUtf8(executablePath()).toStdU16String();
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::copy_n(path.begin(), copied, fileName);
    fileName[copied] = u'\0';
    return copied == path.size() ? static_cast<DWORD>(copied) : size;
}

HMODULE WceLoadResourceModule(const void* section, size_t size)
{
    auto& all = modules();
    for (const Module& module : all) {
        if (module.section == section && module.size == size)
            return handleOf(module);
    }
    return handleOf(all.emplace_back(makeModule(section, size)));
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    return findEntry(module, type, name, std::nullopt, __func__);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language)
{
    return findEntry(module, type, name, language, __func__);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const wce::ResourceEntry* entry = entryFrom(module, resource, __func__);
    return entry == nullptr ? nullptr : const_cast<uint8_t*>(entry->data);
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const wce::ResourceEntry* entry = entryFrom(module, resource, __func__);
    return entry == nullptr ? 0 : static_cast<DWORD>(entry->size);
}

LPVOID LockResource(HGLOBAL resourceData)
{
    return resourceData;
}

std::span<const uint8_t> wce::resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    const HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr)
        return {};
    const wce::ResourceEntry* entry = entryFrom(module, found, "FindResourceW");
    return entry == nullptr ? std::span<const uint8_t>() : std::span(entry->data, entry->size);
}

size_t wce::wceResourceExtent(const void* p)
{
    const auto address = reinterpret_cast<uintptr_t>(p);
    for (const Module& module : modules()) {
        for (const wce::ResourceEntry& entry : module.entries) {
            const auto begin = reinterpret_cast<uintptr_t>(entry.data);
            if (address >= begin && address - begin < entry.size)
                return entry.size - (address - begin);
        }
    }
    return 0;
}
