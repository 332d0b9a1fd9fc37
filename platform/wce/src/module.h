// The window core's view of modules and their resource sections.
#ifndef WCE_MODULE_H
#define WCE_MODULE_H

#include <cstddef>

namespace wce
{

// The number of bytes from p to the end of the resource whose data contains
// p, or 0 when p lies in no resource; lets a template be parsed without reading
// past the resource it came from.
size_t wceResourceExtent(const void* p);

} // namespace wce

#endif
