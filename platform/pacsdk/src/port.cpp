#include "port.h"

#include <utility>

namespace pacsdk
{

Port::Port(Backplane backplane) : m_backplane(std::move(backplane)) {}

} // namespace pacsdk
