// The value axis's range: it follows the data without jumping on every poll. The range holds
// the values in view on round numbers (1, 2 or 5 times a power of ten, the grid's step) with
// a step to spare above and below; it widens as soon as a value falls outside, and narrows
// only once the values use less than a third of it, so noise and a slow drift leave it still.
#pragma once

#include <optional>

namespace pacsdk::tool
{

struct ValueRange {
    double low = 0;
    double high = 0;
    bool operator==(const ValueRange&) const = default;
};

// The range to show for values from low to high, given the range shown now (none at first).
ValueRange next_value_range(std::optional<ValueRange> shown, double low, double high);

// The round step of about a fifth of the extent.
double round_step(double extent);

} // namespace pacsdk::tool
