// Where a watch writes its rows: standard output; a file given by name, appended to and opened
// again on request, so that a log rotated by renaming it is followed by a new file; or, for a
// reader that wants only the last poll, a file replaced as a whole at each poll. A write that
// fails is said once on standard error.
#pragma once

#include "standard_output.h"

#include <optional>
#include <string>

namespace pacsdk::tool
{

class PollOutput
{
public:
    enum class Kind { standard_output, appended_file, replaced_file };

    // Empty, once a line has said why, when the file cannot be opened.
    static std::optional<PollOutput> open(Kind kind, const std::string& file = "");
    PollOutput(PollOutput&& other) noexcept;
    PollOutput& operator=(PollOutput&&) = delete;
    PollOutput(const PollOutput&) = delete;
    ~PollOutput();

    // One poll's text, with the header before it when there is one; a replaced file then holds
    // exactly that.
    Written write(const std::string& text);
    // Opens the file by its name again; false once said when it cannot be. Standard output and
    // a replaced file need nothing.
    bool reopen();
    // True when the rows start a file of their own, which then needs its header.
    bool starts_empty() const { return m_starts_empty; }

private:
    PollOutput(Kind kind, std::string file) : m_kind(kind), m_file(std::move(file)) {}
    bool open_appended();
    Written write_appended(const std::string& text);
    Written write_replaced(const std::string& text);
    Written write_in_place(const std::string& text);
    Written failed(int error);

    Kind m_kind;
    std::string m_file;
    int m_descriptor = -1;
    bool m_starts_empty = true;
};

} // namespace pacsdk::tool
