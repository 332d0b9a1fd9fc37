// Any bytes as a resource section: each resource found lies inside the section, the readers
// of strings, icons and dialog templates stay inside their resource, and a section that does
// not parse holds nothing at all.
#include "dialog_template.h"
#include "resource_section.h"

#include <wce/resource_module.h>
#include <wce/startup.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

namespace
{

// A module keeps its bytes for the life of the process, and it and the icons made from it are
// known by their address; every input gets bytes of its own so that no earlier input's module
// answers for it.
const std::vector<uint8_t>& keptCopy(const uint8_t* data, size_t size)
{
    static std::deque<std::vector<uint8_t>> copies;
    return copies.emplace_back(data, data + size);
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

LPCWSTR idArgument(const wce::ResourceId& id)
{
    return id.name.empty() ? MAKEINTRESOURCE(id.number) : id.name.c_str();
}

// An entry that no call can name: number 0 is the null name, and "#12" asks for number 12.
bool canBeNamed(const wce::ResourceId& id)
{
    return id.name.empty() ? id.number != 0 : !id.name.starts_with(u'#');
}

void checkInside(const std::vector<uint8_t>& section, HMODULE module, HRSRC found)
{
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    const DWORD size = SizeofResource(module, found);
    require(data >= section.data() && size <= section.size() &&
            data - section.data() <= static_cast<std::ptrdiff_t>(section.size() - size));
}

void readStrings(HMODULE module, const wce::ResourceEntry& entry)
{
    if (!entry.name.name.empty() || entry.name.number == 0)
        return;
    WCHAR text[64];
    for (UINT id = (entry.name.number - 1u) * 16u; id < entry.name.number * 16u; ++id) {
        const int length = LoadStringW(module, id, text, 64);
        require(length >= 0 && length < 64 && text[length] == u'\0');
    }
}

void readEntry(const std::vector<uint8_t>& section, HMODULE module, const wce::ResourceEntry& entry)
{
    if (!canBeNamed(entry.name) || !canBeNamed(entry.type))
        return;
    const HRSRC found = FindResourceW(module, idArgument(entry.name), idArgument(entry.type));
    require(found != nullptr);
    checkInside(section, module, found);
    if (entry.type == wce::ResourceId{6, {}})
        readStrings(module, entry);
    if (entry.type == wce::ResourceId{14, {}})
        LoadIconW(module, idArgument(entry.name));
    if (entry.type == wce::ResourceId{5, {}})
        wce::parseDialogTemplate(entry.data, entry.size);
}

// What the program asks of its resources; a damaged section has none of them.
void requireNothingFound(HMODULE module)
{
    require(FindResourceW(module, MAKEINTRESOURCE(102), RT_DIALOG) == nullptr);
    require(FindResourceW(module, MAKEINTRESOURCE(102), RT_DLGINIT) == nullptr);
    require(FindResourceW(module, MAKEINTRESOURCE(1), RT_VERSION) == nullptr);
    require(LoadIconW(module, MAKEINTRESOURCE(128)) == nullptr);
    WCHAR text[8] = u"x";
    require(LoadStringW(module, 1, text, 8) == 0 && text[0] == u'\0');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Icons become Qt images, which need the application object; it goes before the
    // statics of Qt that it uses.
    WceStartup(argc, *argv);
    std::atexit(WceShutdown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t>& section = keptCopy(data, size);
    const std::vector<wce::ResourceEntry> entries =
        wce::parseResourceSection(section.data(), section.size());
    const HMODULE module = WceLoadResourceModule(section.data(), section.size());
    require(module != nullptr);
    if (entries.empty())
        requireNothingFound(module);
    for (const wce::ResourceEntry& entry : entries)
        readEntry(section, module, entry);
    return 0;
}
