#include "key_lines.h"

#include "backplane/toml_parser_workarounds.h"

namespace pacsdk::tool
{

// The library parsed this text as it stands once its non-ASCII characters were replaced, so the
// parse cannot fail here.
KeyLines::KeyLines(std::string_view text) : m_table(toml::parse(non_ascii_replaced(text))) {}

uint32_t KeyLines::line_of(const std::string& key) const
{
    const toml::node* node = m_table.at_path(key).node();
    return node != nullptr ? node->source().begin.line : 0;
}

} // namespace pacsdk::tool
