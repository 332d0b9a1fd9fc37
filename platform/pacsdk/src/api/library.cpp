/*
 * Builds the process-wide state and passes requests to close connections on to each transport's
 * store. The stores are made once, in the constructor, and the list does not change afterwards.
 */
#include "api/library.h"

#include <cstdlib>

namespace pacsdk
{

Library::Library()
{
    for (const TransportRow* transport : transports()) {
        // A transport without a factory gets no entry, which is why kept_by can return null.
        if (transport->new_kept != nullptr)
            m_kept.emplace_back(transport, transport->new_kept());
    }
}

Library::~Library()
{
    close_all();
}

KeptConnections* Library::kept_by(const TransportRow& transport) const
{
    for (const auto& [row, kept] : m_kept) {
        // Rows are compared by address, so callers must pass the row itself, not a copy.
        if (row == &transport)
            return kept.get();
    }
    return nullptr;
}

void Library::keep_only(const Backplane& backplane) const
{
    for (const auto& [row, kept] : m_kept)
        kept->keep_only(backplane);
}

void Library::close_all() const
{
    for (const auto& [row, kept] : m_kept)
        kept->close_all();
}

Library& library()
{
    // Built once, on the first call, even when several threads arrive together.
    static Library state;
    // A program that ends by quick_exit skips the destructors, but not these handlers.
    [[maybe_unused]] static const bool closes_at_quick_exit =
        std::at_quick_exit([] { library().close_all(); }) == 0;
    return state;
}

} // namespace pacsdk
