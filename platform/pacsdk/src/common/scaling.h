// A slot's own scaling of its values, after whatever its module or the kernel applied:
// value = raw × scale + offset, worked out in double and passed on as a float.
#pragma once

#include "common/failure.h"

#include <string>

namespace pacsdk
{

struct Scaling {
    double scale = 1.0;
    double offset = 0.0;
};

// Whether a double becomes a finite float when it is stored as one.
bool fits_in_float(double value);

// "scale 0.1 offset -40", as the tool describes a slot.
std::string scaling_text(const Scaling& scaling);

// The value scaled, as a float; fails as a bad answer where no float holds it.
Result<float> scaled_float(double raw, const Scaling& scaling);

} // namespace pacsdk
