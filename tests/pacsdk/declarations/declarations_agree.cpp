// The program declares the library's four functions itself (io/PACSDK.h), the library in its
// own header. Their C names carry no types, so the linker cannot see a signature that changed
// in one of them only. Here both are in one translation unit: any difference in a parameter or
// a result makes a conflicting declaration of a C function, and the tests do not build.
#include "io/PACSDK.h"
#include "platform/pacsdk/include/PACSDK.h"
