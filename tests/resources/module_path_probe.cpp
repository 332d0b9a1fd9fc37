// Prints the executable's path as GetModuleFileNameW gives it, one UTF-16 unit
// in hex per line, for a test that runs it from a folder it has named.
#include <windows.h>

#include <cstdio>
#include <vector>

int main()
{
    std::vector<WCHAR> path(4096);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), path.size());
    for (DWORD i = 0; i < length; ++i)
        std::printf("%04x\n", static_cast<unsigned>(path[i]));
    return length == 0;
}
