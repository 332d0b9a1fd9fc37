// Any bytes as a dialog template: the parser reads only inside them and gives either nothing
// or a template whose every text and item came from them.
#include "dialog_template.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bytes of exactly the input's size on the heap, so that a read past them is caught.
    const std::vector<BYTE> bytes(data, data + size);
    const auto parsed = wce::parseDialogTemplate(bytes.data(), bytes.size());
    // Every item takes at least its fixed 18-byte header from the template.
    if (parsed && parsed->items.size() > size / 18)
        std::abort();
    return 0;
}
