// The window core's view of modules and their resource sections.
#ifndef WCE_MODULE_H
#define WCE_MODULE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace wce
{

// The bytes of a resource; none when the module has no such resource, which FindResourceW
// has then refused with its reason.
std::span<const uint8_t> resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type);

// The number of bytes from p to the end of the resource whose data contains
// p, or 0 when p lies in no resource; lets a template be parsed without reading
// past the resource it came from.
size_t wceResourceExtent(const void* p);

} // namespace wce

#endif
