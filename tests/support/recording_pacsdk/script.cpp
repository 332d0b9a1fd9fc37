/*
 * Reads the answers from the environment at the first script() call and keeps them, so variables
 * changed later have no effect. A variable that is set but empty counts as unset.
 */
#include "script.h"

#include <cstdlib>
#include <cstring>

namespace recording
{

namespace
{

const char* variable(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

Script fromEnvironment()
{
    return {std::strcmp(variable("PACSDK_READS", "ok"), "fail") != 0,
            std::strtof(variable("PACSDK_VALUE", "1.5"), nullptr),
            static_cast<int32_t>(std::strtol(variable("PACSDK_CHANNELS", "8"), nullptr, 10))};
}

} // namespace

const Script& script()
{
    static const Script scripted = fromEnvironment();
    return scripted;
}

} // namespace recording
