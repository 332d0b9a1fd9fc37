/*
 * Times two pieces of work against each other and reduces the samples to printed figures. Each
 * inTurn round appends one per-call mean from perCallUs to both sides of a SideBySide, and the
 * print functions summarise those vectors. Sorting works on by-value copies, so the round order
 * that printRoundRatios pairs by survives.
 */
#include "measurements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace bench
{

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    // An even count averages the middle two, so 1, 2, 4, 9 gives 3; there must be at least one
    // sample.
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

double quantile(std::vector<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    // The index is cut down, not interpolated: 21 samples at 0.25 give 0.25 * 20 = 5, the sixth
    // smallest.
    return samples[static_cast<size_t>(share * static_cast<double>(samples.size() - 1))];
}

double perCallUs(int calls, const std::function<void()>& call)
{
    const auto started = std::chrono::steady_clock::now();
    for (int made = 0; made < calls; ++made)
        call();
    const std::chrono::duration<double, std::micro> took =
        std::chrono::steady_clock::now() - started;
    // A mean over the whole batch, so calls must be above zero.
    return took.count() / calls;
}

void inTurn(int round, SideBySide& figure, int calls, const std::function<void()>& ours,
            const std::function<void()>& bare)
{
    if (round % 2 == 0)
        figure.ours.push_back(perCallUs(calls, ours));
    figure.bare.push_back(perCallUs(calls, bare));
    // Whatever the order, each side gains one sample per round, which keeps their indexes aligned.
    if (round % 2 == 1)
        figure.ours.push_back(perCallUs(calls, ours));
}

void printRatio(const char* figure, const char* unit, const SideBySide& sides, const char* against,
                const char* goal)
{
    const double ours = median(sides.ours);
    const double bare = median(sides.bare);
    std::printf("%-34s %10.1f %10.1f %-8s %7.3f  %s (%s)\n", figure, ours, bare, unit, ours / bare,
                goal, against);
}

void printSpread(const SideBySide& sides)
{
    std::printf("  spread (quartiles): morvane %.1f to %.1f, yardstick %.1f to %.1f\n",
                quantile(sides.ours, 0.25), quantile(sides.ours, 0.75), quantile(sides.bare, 0.25),
                quantile(sides.bare, 0.75));
}

void printRoundRatios(const SideBySide& sides)
{
    std::vector<double> ratios;
    // Pairs by index, so bare needs at least as many samples as ours.
    for (std::size_t round = 0; round < sides.ours.size(); ++round)
        ratios.push_back(sides.ours[round] / sides.bare[round]);
    std::printf("  ratio of each round: median %.3f, quartiles %.3f to %.3f\n", median(ratios),
                quantile(ratios, 0.25), quantile(ratios, 0.75));
}

// The library reads the backplane file again at each open while the file is too new for the
// file system's clock to tell a change apart, which a controller's file, in place for long,
// never is.
void letBackplaneFileSettle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

} // namespace bench
