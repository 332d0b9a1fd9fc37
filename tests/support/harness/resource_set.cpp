/*
 * Swaps the framework's global resource handle for a module loaded from linked-in bytes and puts
 * the earlier handle back on destruction, so two guards have to nest.
 */
#include "resource_set.h"

#include <afxwin.h>
#include <gtest/gtest.h>
#include <wce/resource_module.h>

namespace harness
{

ResourceSetInUse::ResourceSetInUse(const unsigned char* begin, const unsigned char* end)
    : m_saved(AfxGetResourceHandle())
{
    const HMODULE module = WceLoadResourceModule(begin, static_cast<size_t>(end - begin));
    if (!module)
        ADD_FAILURE() << "the resource set could not be loaded";
    AfxSetResourceHandle(module);
}

ResourceSetInUse::~ResourceSetInUse()
{
    AfxSetResourceHandle(m_saved);
}

} // namespace harness
