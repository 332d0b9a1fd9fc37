#include "port.h"

#include <utility>

namespace pacsdk
{

Port::Port(Backplane backplane)
    : m_backplane(std::move(backplane)), m_links(m_backplane.links.size())
{
}

} // namespace pacsdk
