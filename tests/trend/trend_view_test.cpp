// What the trend keeps and shows, without a window: the ring of polls, the lines and figures of
// the polls in view, and the rule the value axis follows.
#include "sample_ring.h"
#include "span_view.h"
#include "value_axis_rule.h"

#include <gtest/gtest.h>

namespace
{

using namespace pacsdk::tool;
using std::chrono::milliseconds;

// A fixed instant instead of the clock's, so that the polls lie at exact offsets and each run sees
// the same times.
const WallClock::time_point start = WallClock::time_point(std::chrono::seconds(1800000000));

const std::string timed_out = "slot 1 (tcp 127.0.0.1:502 unit 1): timed out";

PollRow read_at(int ms, std::vector<float> values)
{
    return {start + milliseconds(ms), {{std::move(values), {}}}, false};
}

// The counterpart of read_at: no values, and the failure line filled in.
PollRow failed_at(int ms)
{
    return {start + milliseconds(ms), {{{}, timed_out}}, false};
}

TEST(SampleRing, KeepsTheNewestPollsInItsFixedSize)
{
    // Five polls go into room for three: those at 0 and 10 ms are overwritten, which leaves 20, 30
    // and 40 ms at indexes 0 to 2, oldest first.
    SampleRing ring(3, {2});
    for (int poll = 0; poll < 5; ++poll)
        ring.add(read_at(poll * 10, {float(poll), float(-poll)}));
    ASSERT_EQ(ring.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(ring.at(index), start + milliseconds(20 + 10 * int(index)));
        EXPECT_EQ(ring.value(index, 0), float(index + 2));
        EXPECT_EQ(ring.value(index, 1), -float(index + 2));
    }
    // The first poll past 25 ms is the one at 30 ms, index 1. A time before the oldest poll gives
    // 0, and one past the newest gives size().
    EXPECT_EQ(ring.first_from(start + milliseconds(25)), 1u);
    EXPECT_EQ(ring.first_from(start), 0u);
    EXPECT_EQ(ring.first_from(start + milliseconds(45)), 3u);
}

TEST(SampleRing, GivesAFailedPollBackWithItsLine)
{
    // The third poll pushes out the first failure, so index 0 is the read and index 1 the second
    // failure.
    SampleRing ring(2, {1});
    ring.add(failed_at(0));
    ring.add(read_at(10, {1.5f}));
    ring.add(failed_at(20));
    EXPECT_FALSE(ring.failed(0, 0));
    EXPECT_TRUE(ring.failed(1, 0));
    const PollRow back = ring.poll(1);
    ASSERT_EQ(back.slots.size(), 1u);
    EXPECT_TRUE(back.slots[0].values.empty());
    EXPECT_EQ(back.slots[0].failure, timed_out);
    EXPECT_EQ(ring.poll(0).slots[0].values, std::vector<float>{1.5f});
}

TEST(SpanView, AFailedPollBreaksEveryLineAndCountsInNoFigure)
{
    // Channel 1 holds ten times channel 0, so one scale serves both: the mean is (1 + 3 + 5) / 3 =
    // 3, then 30.
    SampleRing ring(10, {2});
    ring.add(read_at(0, {1, 10}));
    ring.add(read_at(100, {3, 30}));
    ring.add(failed_at(200));
    ring.add(failed_at(300));
    ring.add(read_at(400, {5, 50}));
    const SpanView view = view_of(ring, start, start + milliseconds(500), 1000);
    EXPECT_EQ(view.polls, 5u);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        const ChannelLine& line = view.channels[channel];
        const double scale = channel == 0 ? 1 : 10;
        // Two failures in a row make one gap, with no empty piece between.
        ASSERT_EQ(line.pieces.size(), 2u);
        EXPECT_EQ(line.pieces[0].size(), 2);
        ASSERT_EQ(line.pieces[1].size(), 1);
        EXPECT_EQ(line.pieces[1][0].y(), 5 * scale);
        EXPECT_EQ(*line.figures.latest, 5 * scale);
        EXPECT_EQ(*line.figures.minimum, 1 * scale);
        EXPECT_EQ(*line.figures.maximum, 5 * scale);
        EXPECT_EQ(*line.figures.mean, 3 * scale);
    }
}

// Two slots: the second's failed read breaks its own line, never the first's.
TEST(SpanView, AFailedSlotBreaksOnlyItsOwnLines)
{
    SampleRing ring(10, {1, 2});
    for (int poll = 0; poll < 5; ++poll) {
        const bool second_fails = poll == 2;
        ring.add({start + milliseconds(100 * poll),
                  {{{float(poll)}, {}},
                   {second_fails ? std::vector<float>{} : std::vector<float>{1, 2},
                    second_fails ? timed_out : ""}},
                  false});
    }
    const SpanView view = view_of(ring, start, start + milliseconds(500), 1000);
    ASSERT_EQ(view.channels.size(), 3u);
    EXPECT_EQ(view.channels[0].pieces.size(), 1u);
    EXPECT_EQ(view.channels[0].pieces[0].size(), 5);
    // Columns run on across the slots: 0 is the first slot's, 1 and 2 the second's. Those two hold
    // constant 1 and 2, so each mean equals its column number.
    for (const std::size_t column : {1u, 2u}) {
        ASSERT_EQ(view.channels[column].pieces.size(), 2u) << column;
        EXPECT_EQ(view.channels[column].pieces[0].size(), 2) << column;
        EXPECT_EQ(view.channels[column].pieces[1].size(), 2) << column;
        EXPECT_EQ(*view.channels[column].figures.mean, double(column)) << column;
    }
}

TEST(SpanView, OnlyThePollsInViewCount)
{
    SampleRing ring(10, {1});
    for (int poll = 0; poll < 10; ++poll)
        ring.add(read_at(poll * 100, {float(poll)}));
    // Both ends belong to the view: 300, 400, 500 and 600 ms make four polls, with values 3 to 6.
    const SpanView view = view_of(ring, start + milliseconds(300), start + milliseconds(600), 1000);
    EXPECT_EQ(view.polls, 4u);
    EXPECT_EQ(*view.channels[0].figures.minimum, 3);
    EXPECT_EQ(*view.channels[0].figures.maximum, 6);
    EXPECT_EQ(*view.channels[0].figures.latest, 6);
}

// Many polls in few columns: at most the lowest and highest of each, in the order they came,
// so that a spike is never lost to the thinning.
TEST(SpanView, ThinsToTheExtremesOfEachColumn)
{
    SampleRing ring(1000, {1});
    for (int poll = 0; poll < 1000; ++poll)
        ring.add(read_at(poll, {poll == 517 ? 100.0f : poll == 123 ? -100.0f : 0.0f}));
    // Ten columns at two points each allow 20 points for about 100 polls a column. The spikes at
    // 123 and 517 ms fall in different columns.
    const SpanView view = view_of(ring, start, start + milliseconds(1000), 10);
    const QList<QPointF>& points = view.channels[0].pieces.at(0);
    EXPECT_LE(points.size(), 20);
    double lowest = 0;
    double highest = 0;
    for (qsizetype index = 0; index < points.size(); ++index) {
        lowest = std::min(lowest, points[index].y());
        highest = std::max(highest, points[index].y());
        // Strictly rising times also rule out a poll drawn twice where it is both the lowest and
        // the highest of its column.
        if (index > 0) {
            EXPECT_LT(points[index - 1].x(), points[index].x());
        }
    }
    EXPECT_EQ(lowest, -100);
    EXPECT_EQ(highest, 100);
}

struct RangeStep {
    const char* what;
    double low;
    double high;
    ValueRange expected;
};

// One trend's polls in view, step by step, and the range the axis shows after each.
TEST(ValueAxisRule, FollowsTheValuesWithoutJumping)
{
    // The order matters, as each step starts from the range the last one left. In the first, 4.02
    // to 4.31 rounds outward to 4.0 and 4.4, and one more step of 0.1 each way gives 3.9 to 4.5.
    // In the second, 0.23 of 0.6 is over a third, so the range stays; in the fifth, 0.46 of 10 is
    // far less, so it narrows.
    const RangeStep steps[] = {
        {"first values, on a step of 0.1 with one to spare", 4.02, 4.31, {3.9, 4.5}},
        {"noise over more than a third of it leaves it", 4.06, 4.29, {3.9, 4.5}},
        {"a value above widens at once, on a step of 2", 4.02, 9.7, {2, 12}},
        {"a drift within it leaves it", 6.03, 9.7, {2, 12}},
        {"values over less than a third of it narrow it", 9.02, 9.48, {8.9, 9.6}},
        {"a value below widens at once, on a step of 10", -19.5, 9.48, {-30, 20}},
    };
    std::optional<ValueRange> shown;
    for (const RangeStep& step : steps) {
        shown = next_value_range(shown, step.low, step.high);
        EXPECT_NEAR(shown->low, step.expected.low, 1e-9) << step.what;
        EXPECT_NEAR(shown->high, step.expected.high, 1e-9) << step.what;
    }
}

TEST(ValueAxisRule, AFlatLineGetsARangeAroundIt)
{
    // Equal ends have no height to scale by, so the rule must make some, around zero and negative
    // values too.
    for (const double value : {0.0, 12.0, -5.0, 1e6}) {
        const ValueRange range = next_value_range(std::nullopt, value, value);
        EXPECT_LT(range.low, value) << value;
        EXPECT_GT(range.high, value) << value;
        // The same value again must keep the range exactly, although its span of zero is less than
        // a third of it.
        EXPECT_EQ(next_value_range(range, value, value), range) << value;
    }
}

} // namespace
