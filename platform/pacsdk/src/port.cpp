/*
 * Takes over the caller's reference to the backplane without copying it.
 */
#include "port.h"

#include <utility>

namespace pacsdk
{

Port::Port(std::shared_ptr<const Backplane> backplane) : m_backplane(std::move(backplane)) {}

} // namespace pacsdk
