// pacsdk watch as a service runs it: a stop asked by SIGTERM or SIGINT ends well whatever the
// polls met, SIGHUP opens a rotated output file again with the header at its top, an edited
// backplane file counts from the next poll, and a failed write ends it with status 1.
#include "backplane_file.h"
#include "modbus_server.h"
#include "output_text.h"
#include "test_units.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace test_units;

std::string file_text(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::size_t lines_in(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The text replaces the file as a whole, as the library asks of an edit.
void replace_file(const std::string& path, const std::string& text)
{
    std::ofstream(path + ".new") << text;
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

// A folder of the test's own for the files that a watch writes.
class OutputFolder
{
public:
    OutputFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern =
            std::string(temporary != nullptr ? temporary : "/tmp") + "/watch-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        m_path = made != nullptr ? made : pattern;
    }
    ~OutputFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class WatchService : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<ModbusServer>("tcp"); }
    static void TearDownTestSuite() { server.reset(); }

    static std::string link()
    {
        return "transport = \"tcp\"\nhost = \"127.0.0.1\"\nport = " + server->address() + "\n";
    }

    static std::unique_ptr<ModbusServer> server;
};

std::unique_ptr<ModbusServer> WatchService::server;

struct Stop {
    int signal;
    // SIGHUPs sent before the stop, each once a row more has come.
    int reloads;
};

class StoppedService : public WatchService, public ::testing::WithParamInterface<Stop>
{
};

// A slot that fails every poll beside one that reads: the stop is still a normal one.
TEST_P(StoppedService, EndsWithStatusZeroAndTheFailuresInTheSummary)
{
    const BackplaneFile file(modbus_slot(0, link(), beside_faults) +
                             modbus_slot(1, link(), exception));
    RunningTool watch({"watch", "0:0", "1:0", "--interval", "20"});
    for (int reload = 0; reload <= GetParam().reloads; ++reload) {
        const std::size_t rows = lines_in(watch.out());
        ASSERT_TRUE(wait_until([&] { return lines_in(watch.out()) > rows + 1; })) << watch.err();
        if (reload < GetParam().reloads)
            watch.signal(SIGHUP);
    }
    watch.signal(GetParam().signal);
    const ToolRun run = watch.finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::size_t polls = lines_of(run.out).size() - 1;
    EXPECT_NE(run.err.find("pacsdk: " + std::to_string(polls) + " polls, " + std::to_string(polls) +
                           " failed, "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("pacsdk: slot 0 channel 0: minimum 0.5, maximum 0.5, mean 0.5\n"),
              std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedService,
                         ::testing::Values(Stop{SIGTERM, 0}, Stop{SIGINT, 0}, Stop{SIGTERM, 3}));

// logrotate without copytruncate: the file is renamed, SIGHUP opens a new one by the name, and
// each file starts with the header; between them no poll is lost.
TEST_F(WatchService, SighupFollowsARotatedOutputFileWithItsHeader)
{
    setenv("PACSDK_CONFIG", "", 1);
    const OutputFolder folder;
    const std::string rows = folder.file("rows.csv");
    RunningTool watch({"watch", "4:0,1", "--interval", "20", "--output", rows});
    ASSERT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= 3; })) << watch.err();
    ASSERT_EQ(std::rename(rows.c_str(), (rows + ".1").c_str()), 0);
    watch.signal(SIGHUP);
    ASSERT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= 3; })) << watch.err();
    watch.signal(SIGTERM);
    const ToolRun run = watch.finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string header =
        "time,controller,slot 4 channel 0,slot 4 channel 1,slot 4 status,overran";
    std::size_t polls = 0;
    for (const std::string& path : {rows + ".1", rows}) {
        const std::vector<std::string> lines = lines_of(file_text(path));
        ASSERT_GE(lines.size(), 2u) << path;
        EXPECT_EQ(lines.front(), header) << path;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), header), 1) << path;
        polls += lines.size() - 1;
    }
    EXPECT_NE(run.err.find("pacsdk: " + std::to_string(polls) + " polls, 0 failed"),
              std::string::npos)
        << run.err;
}

// A slot that waits out its timeout at each poll: a SIGHUP then mostly comes during a read, and
// is taken before the next poll all the same.
TEST_F(WatchService, ASighupDuringAPollIsTakenBeforeTheNext)
{
    const BackplaneFile file(modbus_slot(0, link(), stall, "timeout_ms = 200\n"));
    const OutputFolder folder;
    const std::string rows = folder.file("rows.csv");
    RunningTool watch({"watch", "0", "0", "--interval", "250", "--output", rows});
    ASSERT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= 2; })) << watch.err();
    ASSERT_EQ(std::rename(rows.c_str(), (rows + ".1").c_str()), 0);
    // A row is written as its poll ends; the next poll's read starts 50 ms later and lasts
    // 200 ms. Either way the file must come back.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    watch.signal(SIGHUP);
    EXPECT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= 2; })) << watch.err();
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.finish().exit_code, 0);
}

TEST_F(WatchService, AppendsToAnOutputFileWithoutAHeaderAfterSighupOfTheSameFile)
{
    setenv("PACSDK_CONFIG", "", 1);
    const OutputFolder folder;
    const std::string rows = folder.file("rows.csv");
    RunningTool watch({"watch", "6", "7", "--interval", "20", "--output", rows});
    ASSERT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= 2; })) << watch.err();
    watch.signal(SIGHUP);
    const std::size_t before = lines_in(file_text(rows));
    ASSERT_TRUE(wait_until([&] { return lines_in(file_text(rows)) >= before + 2; }));
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.finish().exit_code, 0);
    const std::vector<std::string> lines = lines_of(file_text(rows));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("time,"); }),
              1);
}

// An edit counts from the next poll: said once, a new header where the columns change, and the
// rows read what the file now says.
TEST_F(WatchService, AnEditedFileCountsFromTheNextPollAndIsSaidOnce)
{
    const BackplaneFile file(modbus_slot(0, link(), beside_faults));
    RunningTool watch({"watch", "0", "0", "--interval", "100"});
    ASSERT_TRUE(wait_until([&] { return lines_in(watch.out()) >= 3; })) << watch.err();
    replace_file(
        file.path(),
        "controller = \"press-3\"\n" +
            modbus_slot(0, link(), float32_abcd,
                        "names = [\"inlet\", \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\"]\n"));
    ASSERT_TRUE(wait_until([&] { return watch.out().find(",press-3,1.5,") != std::string::npos; }))
        << watch.out() << watch.err();
    const std::size_t rows = lines_in(watch.out());
    ASSERT_TRUE(wait_until([&] { return lines_in(watch.out()) >= rows + 2; }));
    watch.signal(SIGTERM);
    const ToolRun run = watch.finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    const auto second_header =
        std::find(lines.begin() + 1, lines.end(),
                  "time,controller,slot 0 channel 0 inlet,slot 0 status,overran");
    ASSERT_NE(second_header, lines.end()) << run.out;
    for (auto row = lines.begin() + 1; row != lines.end(); ++row) {
        const std::string expected =
            row < second_header ? "," + host_name() + ",0.5,,false" : ",press-3,1.5,,false";
        EXPECT_TRUE(row == second_header || row->ends_with(expected)) << *row;
    }
    const std::string said = "pacsdk: the backplane file changed; from this poll on, slot 0: tcp "
                             "127.0.0.1:" +
                             server->address() + " unit " + std::to_string(float32_abcd.unit);
    EXPECT_EQ(run.err.find(said), run.err.rfind(said)) << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
}

// A slot that the file no longer holds fails each poll with its reason, and watching goes on.
TEST_F(WatchService, ASlotTheEditTakesAwayFailsItsPolls)
{
    const BackplaneFile file(modbus_slot(0, link(), beside_faults));
    RunningTool watch({"watch", "0", "--interval", "20"});
    ASSERT_TRUE(wait_until([&] { return lines_in(watch.out()) >= 2; })) << watch.err();
    replace_file(file.path(), modbus_slot(3, link(), beside_faults));
    ASSERT_TRUE(wait_until([&] {
        return watch.out().find(",slot 0: no module in this slot,") != std::string::npos;
    })) << watch.out();
    watch.signal(SIGTERM);
    const ToolRun run = watch.finish();
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find("pacsdk: the backplane file changed; from this poll on, slot 0: empty"),
              std::string::npos)
        << run.err;
}

struct FailedWrite {
    std::vector<std::string> arguments;
    // The one line that says it, FOLDER for the test's folder.
    std::string line;
};

const std::vector<FailedWrite> failed_writes = {
    {{"--output", "FOLDER/none/rows.csv"},
     "pacsdk: FOLDER/none/rows.csv: No such file or directory\n"},
    {{"--output", "/dev/full"}, "pacsdk: /dev/full: No space left on device\n"},
    {{"--output", "/dev/full", "--format", "json"}, "pacsdk: /dev/full: No space left on device\n"},
    {{"--output", "FOLDER/none/up.prom", "--format", "prometheus"},
     "pacsdk: FOLDER/none/up.prom: No such file or directory\n"},
};

TEST_F(WatchService, AFailedWriteOfAnOutputFileIsSaidOnceAndEndsWithStatusOne)
{
    setenv("PACSDK_CONFIG", "", 1);
    const OutputFolder folder;
    for (const FailedWrite& failed : failed_writes) {
        std::vector<std::string> arguments = {"watch", "4", "--interval", "10", "--count", "5"};
        for (const std::string& argument : failed.arguments)
            arguments.push_back(with_word(argument, "FOLDER", folder.path()));
        const ToolRun run = run_tool(arguments);
        const std::string err = with_word(run.err, folder.path(), "FOLDER");
        EXPECT_EQ(run.exit_code, 1) << failed.line;
        EXPECT_NE(err.find(failed.line), std::string::npos) << err;
        EXPECT_EQ(err.find(failed.line), err.rfind(failed.line)) << err;
    }
}

// The Prometheus text format: a gauge per value with its labels, a label's quote and backslash
// escaped; a failed slot as up 0 with its reason and no values; the last success of each slot.
TEST_F(WatchService, PrometheusGaugesWithLabelsAndAFailedSlotAsData)
{
    const BackplaneFile file("controller = \"press \\\"3\\\"\"\n" +
                             modbus_slot(0, link(), beside_faults,
                                         "names = [\"in\\\\let\", \"b\", \"c\", \"d\"]\n"
                                         "units = [\"bar\", \"m\", \"m\", \"m\"]\n") +
                             modbus_slot(1, link(), exception));
    const ToolRun run =
        run_tool({"watch", "0:0", "1:all", "--count", "1", "--format", "prometheus"});
    EXPECT_EQ(run.exit_code, 1);
    const std::string controller = "controller=\"press \\\"3\\\"\"";
    const std::vector<std::string> expected = {
        "# TYPE pacsdk_value gauge",
        "pacsdk_value{" + controller +
            ",slot=\"0\",simulated=\"false\",channel=\"0\",name=\"in\\\\let\",unit=\"bar\"} 0.5",
        "pacsdk_up{" + controller + ",slot=\"0\",simulated=\"false\"} 1",
        "pacsdk_up{" + controller + ",slot=\"1\",simulated=\"false\"} 0",
        "pacsdk_failure_info{" + controller +
            ",slot=\"1\",simulated=\"false\",failure=\"slot 1 (tcp "
            "127.0.0.1:" +
            server->address() + " unit " + std::to_string(exception.unit) +
            "): exception 4: server device failure\"} 1",
        "pacsdk_poll_overran{" + controller + "} 0",
    };
    const std::vector<std::string> lines = lines_of(run.out);
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n"
                                                                            << run.out;
    EXPECT_EQ(run.out.find("slot=\"1\",simulated=\"false\",channel="), std::string::npos);
    EXPECT_NE(run.out.find("pacsdk_last_success_timestamp_seconds{" + controller +
                           ",slot=\"0\",simulated=\"false\"} 1"),
              std::string::npos);
    EXPECT_EQ(run.out.find("pacsdk_last_success_timestamp_seconds{" + controller + ",slot=\"1\""),
              std::string::npos);
}

// For a text-file collector the file holds the last poll alone, replaced whole.
TEST_F(WatchService, PrometheusIntoAFileHoldsTheLastPollAlone)
{
    setenv("PACSDK_CONFIG", "", 1);
    const OutputFolder folder;
    const std::string metrics = folder.file("pacsdk.prom");
    const ToolRun run = run_tool({"watch", "6:1", "--count", "3", "--interval", "10", "--format",
                                  "prometheus", "--output", metrics});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string text = file_text(metrics);
    EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 2 * 5) << text;
    EXPECT_NE(
        text.find("pacsdk_value{controller=\"" + host_name() +
                  "\",slot=\"6\",simulated=\"true\",channel=\"1\",name=\"1\",unit=\"\"} 596.25\n"),
        std::string::npos)
        << text;
    EXPECT_FALSE(std::ifstream(metrics + ".tmp").good());
}

// A pipe named as the output is written, never replaced by a file; a link left under the name
// beside it is never followed, so the file it points to keeps its text.
TEST_F(WatchService, PrometheusIntoANonRegularFileWritesItInPlace)
{
    setenv("PACSDK_CONFIG", "", 1);
    const OutputFolder folder;
    const std::string pipe = folder.file("pacsdk.prom");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const ToolRun into_pipe =
        run_tool({"watch", "6:1", "--count", "1", "--format", "prometheus", "--output", pipe});
    EXPECT_EQ(into_pipe.exit_code, 0) << into_pipe.err;
    char text[4096] = {};
    EXPECT_GT(read(reader, text, sizeof text - 1), 0);
    close(reader);
    EXPECT_NE(std::string(text).find("pacsdk_value{"), std::string::npos) << text;
    struct stat status {
    };
    ASSERT_EQ(lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    const std::string metrics = folder.file("linked.prom");
    const std::string victim = folder.file("victim");
    std::ofstream(victim) << "kept\n";
    ASSERT_EQ(symlink(victim.c_str(), (metrics + ".tmp").c_str()), 0);
    const ToolRun beside_link =
        run_tool({"watch", "6:1", "--count", "1", "--format", "prometheus", "--output", metrics});
    EXPECT_EQ(beside_link.exit_code, 0) << beside_link.err;
    EXPECT_EQ(file_text(victim), "kept\n");
    EXPECT_NE(file_text(metrics).find("pacsdk_value{"), std::string::npos);
}

struct StrictRun {
    // The backplane file, or none for the simulated backplane.
    std::string file;
    std::vector<std::string> slots;
    int exit_code;
    // The line on standard error.
    std::string line;
};

// Without a file every value is simulated and marked so; --strict refuses to read any.
TEST_F(WatchService, StrictRefusesSimulatedValues)
{
    const std::vector<StrictRun> runs = {
        {"",
         {"0"},
         1,
         "pacsdk: slot 0 (simulator): its values are simulated, which --strict refuses\n"},
        {modbus_slot(0, link(), beside_faults) +
             "[slot.2]\ntransport = \"simulator\"\nchannels = 1\n",
         {"all"},
         1,
         "pacsdk: slot 2 (simulator): its values are simulated, which --strict refuses\n"},
        {modbus_slot(0, link(), beside_faults), {"all"}, 0, ""},
    };
    for (const StrictRun& strict : runs) {
        std::unique_ptr<BackplaneFile> file;
        setenv("PACSDK_CONFIG", "", 1);
        if (!strict.file.empty())
            file = std::make_unique<BackplaneFile>(strict.file);
        std::vector<std::string> arguments = {"watch", "--strict", "--count", "1"};
        arguments.insert(arguments.end(), strict.slots.begin(), strict.slots.end());
        const ToolRun run = run_tool(arguments);
        EXPECT_EQ(run.exit_code, strict.exit_code) << run.err;
        EXPECT_EQ(run.out.empty(), strict.exit_code != 0) << run.out;
        EXPECT_TRUE(run.err.ends_with(strict.line)) << run.err;
    }
}

} // namespace
