#include "common/scaling.h"
#include "common/number_text.h"

#include <cmath>
#include <limits>
#include <string>

namespace pacsdk
{

bool fits_in_float(double value)
{
    // Halfway between the largest float and the next power of two: from there on a double
    // rounds to infinity, below it to at most the largest float. A NaN fits nowhere.
    return std::fabs(value) < 0x1.ffffffp127;
}

std::string scaling_text(const Scaling& scaling)
{
    return "scale " + double_text(scaling.scale) + " offset " + double_text(scaling.offset);
}

Result<float> scaled_float(double raw, const Scaling& scaling)
{
    const double scaled = raw * scaling.scale + scaling.offset;
    // Only a value that a float holds may become one; the raw values are finite numbers, so a
    // value that is not went beyond a double on the way.
    if (!std::isfinite(scaled) || std::abs(scaled) > std::numeric_limits<float>::max())
        return failed(FailureKind::bad_answer,
                      "the value " + std::to_string(scaled) + " is beyond the float range");
    return static_cast<float>(scaled);
}

} // namespace pacsdk
