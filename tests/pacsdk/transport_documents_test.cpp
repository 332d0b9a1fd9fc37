// Every transport of the table is documented and checked where the others are: its keys in the
// README's table of keys, its table in the example file (whose copy in the README is the same
// text), and a check of its modules in the backplane fuzzer. A new row fails here until it is.
#include "module_checks.h"
#include "transport/transports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{

std::string text_of_file(const char* path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The transports each key of the README's table is listed for: "| `unit` | tcp | ..." gives
// "unit tcp"; a row for `scale`, `offset` gives both keys.
std::set<std::string> readme_keys()
{
    std::set<std::string> keys;
    std::istringstream readme(text_of_file(PACSDK_README));
    const std::regex row(R"(^\| (`[a-z0-9_]+`(?:, `[a-z0-9_]+`)*) *\| ([a-z, ]+?) *\|)");
    const std::regex quoted("`([a-z0-9_]+)`");
    const std::regex word("[a-z]+");
    for (std::string line; std::getline(readme, line);) {
        std::smatch found;
        if (!std::regex_search(line, found, row))
            continue;
        const std::string names = found[1], transports = found[2];
        for (std::sregex_iterator key(names.begin(), names.end(), quoted), end; key != end; ++key)
            for (std::sregex_iterator transport(transports.begin(), transports.end(), word);
                 transport != end; ++transport)
                keys.insert((*key)[1].str() + " " + transport->str());
    }
    return keys;
}

TEST(TransportDocuments, TheReadmeListsEveryKeyOfEveryTransport)
{
    const std::set<std::string> listed = readme_keys();
    for (const pacsdk::TransportRow* row : pacsdk::transports()) {
        for (const pacsdk::KeyList* keys : row->keys) {
            for (const pacsdk::Key& key : *keys) {
                const std::string name(key.name);
                EXPECT_TRUE(listed.count(name + " " + std::string(row->name)) == 1 ||
                            listed.count(name + " all") == 1)
                    << "README.md lists no `" << name << "` for " << row->name;
            }
        }
    }
}

TEST(TransportDocuments, TheExampleFileShowsEveryTransport)
{
    const std::string example = text_of_file(EXAMPLE_BACKPLANE);
    for (const std::string_view name : pacsdk::transport_names()) {
        const std::regex table("(^|\n)#? ?transport = \"" + std::string(name) + "\"\n");
        EXPECT_TRUE(std::regex_search(example, table))
            << "backplane.example.toml has no table of transport " << name;
    }
}

TEST(TransportDocuments, TheReadmeCopiesTheExampleFile)
{
    const std::string readme = text_of_file(PACSDK_README);
    const std::string opening = "This example (also `backplane.example.toml`) shows every key:\n\n"
                                "```toml\n";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t body = start + opening.size();
    const std::size_t end = readme.find("```\n", body);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(body, end - body), text_of_file(EXAMPLE_BACKPLANE));
}

TEST(TransportDocuments, TheFuzzerChecksTheModulesOfEveryTransport)
{
    for (const std::string_view name : pacsdk::transport_names())
        EXPECT_NE(module_check(name), nullptr) << "the backplane fuzzer has no check for " << name;
}

} // namespace
