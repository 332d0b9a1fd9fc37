// The fixture of every test that opens a window: a fresh journal and library script before,
// and after, the check that the test left no window on the screen.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages read as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace harness
{

class DialogTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // For each case of a table run in one test: the journal and library script afresh.
    void startCase();
};

} // namespace harness
