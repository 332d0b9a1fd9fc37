// What a transport keeps of a slot (its module's address) and of the slots it reads together
// (the links of Modbus), in types that only its own folder knows: the backplane holds them
// without naming any, as each backend of a library keeps its state behind an opaque pointer.
#pragma once

#include "common/invariant.h"

#include <any>
#include <map>
#include <typeindex>

namespace pacsdk
{

// A module's address, of its transport's own type.
using ModuleAddress = std::any;

// The address as its transport made it; any other type is a fault of the library.
template <class Address> Address& address_in(ModuleAddress& address)
{
    auto* held = std::any_cast<Address>(&address);
    PACSDK_INVARIANT(held != nullptr);
    return *held;
}

template <class Address> const Address& address_in(const ModuleAddress& address)
{
    const auto* held = std::any_cast<Address>(&address);
    PACSDK_INVARIANT(held != nullptr);
    return *held;
}

// One value of each type that transports keep, made empty when first asked for.
class TransportState
{
public:
    template <class Kept> Kept& of()
    {
        std::any& held = m_kept[typeid(Kept)];
        if (!held.has_value())
            held = Kept{};
        return std::any_cast<Kept&>(held);
    }

    // An empty one where none was kept.
    template <class Kept> const Kept& of() const
    {
        static const Kept none{};
        const auto found = m_kept.find(typeid(Kept));
        return found != m_kept.end() ? std::any_cast<const Kept&>(found->second) : none;
    }

private:
    std::map<std::type_index, std::any> m_kept;
};

} // namespace pacsdk
