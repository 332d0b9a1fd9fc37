// Ten thousand reads in one run of the dialog, success and failure of both commands in turn:
// every open is matched by one close, the server sees one request per read that reaches it,
// and the descriptors and the heap in use at the end are those after the first hundred.
#include "PACSDK.h"
#include "backplane_file.h"
#include "dialog_driver.h"
#include "loopback.h"
#include "modbus_server.h"
#include "port_ledger.h"
#include "process_usage.h"
#include "resource.h"
#include "test_units.h"
#include "watchdog.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace
{

using endurance::Read;

constexpr int totalReads = 10000;
constexpr int warmUpReads = 100;
constexpr int cycleLength = 4;
// Qt fills caches of its own as the first boxes and texts are drawn: some 10 to 25 KiB more
// after 10,000 reads than after 100, and no more than that after 40,000. A leak of even 8
// bytes per read would pass the slack after 8,192 of the 9,900 reads that follow, so the
// slack lets a fixed amount through, never a growth per read.
constexpr size_t heapSlackBytes = size_t{64} * 1024;

struct Shift {
    endurance::Usage afterWarmUp;
    endurance::Usage atEnd;
    endurance::Tally tally;
};

// The 33 lines of every successful "Read AI All" go nowhere; the descriptor is swapped
// before the first count, so the counts are not disturbed.
class QuietOutput
{
public:
    QuietOutput() : m_saved(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    ~QuietOutput()
    {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int m_saved;
};

Shift workShift(const std::vector<Read>& cycle, const QString& shownValue)
{
    endurance::ledger() = {};
    QuietOutput quiet;
    Shift shift;
    endurance::Plan plan{cycle, totalReads, shownValue, {}};
    plan.checkpoints = {
        {warmUpReads, [&] { shift.afterWarmUp = endurance::currentUsage(); }},
        {totalReads, [&] { shift.atEnd = endurance::currentUsage(); }},
    };
    endurance::Watchdog watchdog(600);
    shift.tally = endurance::runReads(plan, 590 * 1000);
    return shift;
}

void expectNothingLeft(const Shift& shift)
{
    std::fprintf(stderr,
                 "descriptors %d and %d, heap in use %zu and %zu bytes after %d and %d reads\n",
                 shift.afterWarmUp.descriptors, shift.atEnd.descriptors,
                 shift.afterWarmUp.heapBytes, shift.atEnd.heapBytes, warmUpReads, totalReads);
    const endurance::Ledger& book = endurance::ledger();
    EXPECT_EQ(book.opens, totalReads);
    EXPECT_EQ(book.closes, totalReads);
    EXPECT_EQ(book.misuses, 0);
    EXPECT_EQ(book.readAiSucceeded, totalReads / cycleLength);
    EXPECT_EQ(book.readAiFailed, totalReads / cycleLength);
    EXPECT_EQ(book.readAllSucceeded, totalReads / cycleLength);
    EXPECT_EQ(book.readAllFailed, totalReads / cycleLength);
    EXPECT_EQ(shift.tally.boxesDismissed, totalReads / 2);
    EXPECT_EQ(shift.tally.boxesMissing, 0);
    EXPECT_EQ(shift.tally.wrongValues, 0);
    EXPECT_EQ(shift.atEnd.descriptors, shift.afterWarmUp.descriptors);
    EXPECT_LE(shift.atEnd.heapBytes, shift.afterWarmUp.heapBytes + heapSlackBytes)
        << "heap after " << warmUpReads << " reads: " << shift.afterWarmUp.heapBytes << ", after "
        << totalReads << ": " << shift.atEnd.heapBytes;
}

std::string modbusSlot(int slot, int port, const TestUnit& unit)
{
    return modbus_slot(
        slot, "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + std::to_string(port) + "\n",
        unit, "timeout_ms = 500\n");
}

class Endurance : public testing::Test
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible())
                << "left on the screen: " << qPrintable(widget->objectName());
    }
};

TEST_F(Endurance, SimulatedBackplane)
{
    // Slot 0 holds 8 channels, channel 0 reads -5; slot 2 is empty.
    const Shift shift = workShift(
        {
            {0, u"8", IDC_READ_AI, false},
            {0, u"9", IDC_READ_AI, true},
            {0, u"8", IDC_READ_AI_ALL, false},
            {2, u"8", IDC_READ_AI_ALL, true},
        },
        QStringLiteral("-5.000000"));
    expectNothingLeft(shift);
}

TEST_F(Endurance, ModbusServer)
{
    const TestUnit& answering = test_units::endurance_floats;
    ModbusServer server("tcp");
    const int port = std::stoi(server.address());
    // Slot 1's unit answers every request with an exception; slot 2 has nobody to connect to.
    auto file = std::make_unique<BackplaneFile>(
        modbusSlot(0, port, answering) + modbusSlot(1, port, test_units::endurance_exception) +
        modbusSlot(2, free_loopback_port(), answering));
    // Opening a port connects nothing; what the library holds for the file itself counts in.
    uart_Close(uart_Open(""));
    const int withoutLinks = endurance::currentUsage().descriptors;
    const Shift shift = workShift(
        {
            {0, u"8", IDC_READ_AI, false},
            {1, u"8", IDC_READ_AI, true},
            {0, u"8", IDC_READ_AI_ALL, false},
            {2, u"8", IDC_READ_AI_ALL, true},
        },
        QString::number(answering.expected()[0], 'f', 6));
    expectNothingLeft(shift);
    // Three of every four reads reach the server, each with exactly one request.
    EXPECT_EQ(server.stats().requests, totalReads / cycleLength * 3);
    // The library keeps one connection for the link that answers, none for the one that
    // cannot be reached, and none once the file names no link. During the shift standard
    // output is kept aside in one more descriptor.
    const int keptAside = 1;
    EXPECT_EQ(shift.afterWarmUp.descriptors, withoutLinks + keptAside + 1);
    file = std::make_unique<BackplaneFile>("[slot.0]\ntransport = \"simulator\"\nchannels = 8\n");
    uart_Close(uart_Open(""));
    EXPECT_EQ(endurance::currentUsage().descriptors, withoutLinks);
}

} // namespace
