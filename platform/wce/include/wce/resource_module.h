// Resource sets other than the executable's own, for tests that need a
// template without its initialisation block, a damaged section and the like.
#ifndef WCE_RESOURCE_MODULE_H
#define WCE_RESOURCE_MODULE_H

#include <windows.h>

// Makes the .res bytes at section a module whose resources FindResourceW and
// the other resource functions read. The bytes are not copied and must stay
// alive for the process. Loading the same bytes again gives the same module; a
// damaged section gives a module without resources.
HMODULE WceLoadResourceModule(const void* section, size_t size);

#endif
