/*
 * Picks a value axis's range by keeping the one shown while it still suits the values, and
 * otherwise fitting a new one on multiples of a round step.
 */
#include "value_axis_rule.h"

#include <cmath>

namespace pacsdk::tool
{

namespace
{

// The extent that a flat line, or one that barely moves, is shown over.
double least_extent(double low, double high)
{
    const double magnitude = std::max(std::fabs(low), std::fabs(high));
    // The floor keeps the extent above zero even when both values are 0; a zero extent would give
    // a zero step, by which fitted_range divides.
    return std::max(magnitude * 1e-3, 1e-6);
}

ValueRange fitted_range(double low, double high)
{
    const double extent = std::max(high - low, least_extent(low, high));
    const double middle = (low + high) / 2;
    low = std::min(low, middle - extent / 2);
    high = std::max(high, middle + extent / 2);
    const double step = round_step(high - low);
    // Values 0 to 10 give step 2 and the range -2 to 12.
    return {(std::floor(low / step) - 1) * step, (std::ceil(high / step) + 1) * step};
}

} // namespace

double round_step(double extent)
{
    const double rough = extent / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (rough <= multiple * power)
            return multiple * power;
    }
    // Extent 35 gives rough 7 and power 1; 5 is too small, so the step is 10.
    return 10 * power;
}

ValueRange next_value_range(std::optional<ValueRange> shown, double low, double high)
{
    if (!shown)
        return fitted_range(low, high);
    const bool outside = low < shown->low || high > shown->high;
    const bool too_wide = (high - low) * 3 < shown->high - shown->low;
    return outside || too_wide ? fitted_range(low, high) : *shown;
}

} // namespace pacsdk::tool
