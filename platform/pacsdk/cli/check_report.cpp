/*
 * Decides which backplane file to check and turns the library's findings into a verdict with its
 * points. Both entry points fill in the file, its source and a provisional accepted verdict, then
 * hand over to review_file, which reads the text, gathers the faults and, only when there are
 * none, the warnings and the backplane. With no file in force the simulated backplane is returned
 * without a review. The exit code is worked out afterwards from the verdict and the warnings, so
 * strictness never changes the findings themselves.
 */
#include "check_report.h"
#include "check_warnings.h"
#include "exit_codes.h"
#include "key_lines.h"

#include "backplane/backplane_file.h"
#include "backplane/backplane_location.h"
#include "backplane/backplane_text.h"
#include "common/printable.h"

#include <algorithm>
#include <cstdlib>

namespace pacsdk::tool
{

namespace
{

CheckedPoint fault_point(const std::string& file, const ConfigFault& fault)
{
    return {file, fault.line, fault.key, fault.what};
}

// Each warning starts with the key it is about, as a fault's line does; a key the file does
// not write itself has no line.
std::vector<CheckedPoint> warning_points(const std::string& file, std::string_view text,
                                         const Backplane& backplane)
{
    const KeyLines lines(text);
    std::vector<CheckedPoint> points;
    for (const std::string& warning : backplane_warnings(backplane)) {
        const std::size_t colon = warning.find(": ");
        if (colon == std::string::npos) {
            points.push_back({file, 0, "", warning});
            continue;
        }
        const std::string key = warning.substr(0, colon);
        points.push_back({file, lines.line_of(key), key, warning.substr(colon + 2)});
    }
    return points;
}

void sort_by_line(std::vector<CheckedPoint>& points)
{
    std::stable_sort(
        points.begin(), points.end(),
        [](const CheckedPoint& one, const CheckedPoint& other) { return one.line < other.line; });
}

void review_file(CheckedFile& checked)
{
    // The file must be set, so this is not for the simulated backplane.
    const std::string& file = *checked.file;
    std::string text;
    // A ConfigFault thrown while the text is read means the file could not be had at all, so it
    // becomes the one fault of an unreadable file and nothing is parsed.
    try {
        text = read_backplane_text(file);
    } catch (const ConfigFault& fault) {
        checked.verdict = Verdict::unreadable;
        checked.faults.push_back(fault_point(file, fault));
        return;
    }
    BackplaneReview review = review_backplane_text(text, file);
    for (const ConfigFault& fault : review.faults)
        checked.faults.push_back(fault_point(file, fault));
    sort_by_line(checked.faults);
    // Returning here leaves the backplane unset, so a refused file shows neither slots nor
    // warnings.
    if (!checked.faults.empty()) {
        checked.verdict = Verdict::refused;
        return;
    }
    // The warnings are drawn from the reviewed backplane, so this must come before the move below
    // empties it.
    checked.warnings = warning_points(file, text, review.backplane);
    sort_by_line(checked.warnings);
    checked.backplane = std::move(review.backplane);
}

} // namespace

CheckedFile check_named_file(const std::string& file)
{
    // The accepted verdict stands unless review_file replaces it.
    CheckedFile checked{file,
                        FileSource::command_line,
                        "file: " + printable(file) + " (named on the command line)",
                        Verdict::accepted,
                        std::nullopt,
                        {},
                        {}};
    review_file(checked);
    return checked;
}

CheckedFile check_file_in_force()
{
    // Null when the variable is not set, which the test for a name below allows for.
    const char* variable = std::getenv("PACSDK_CONFIG");
    std::optional<std::string> file = backplane_location(variable, system_backplane_file, false);
    if (!file)
        return {std::nullopt,
                FileSource::none,
                simulator_notice(variable, system_backplane_file),
                Verdict::simulated,
                simulated_backplane(),
                {},
                {}};
    // A variable that is set but empty counts as naming no file, so the file found is then
    // reported as the system file.
    const bool named = variable != nullptr && *variable != '\0';
    CheckedFile checked{file,
                        named ? FileSource::variable : FileSource::system_file,
                        named ? "file: " + printable(*file) + " (named by PACSDK_CONFIG)"
                              : "file: " + *file +
                                    " (the system file, since PACSDK_CONFIG names none)",
                        Verdict::accepted,
                        std::nullopt,
                        {},
                        {}};
    review_file(checked);
    return checked;
}

int exit_code_of(const CheckedFile& checked, bool strict)
{
    // The codes rise with how bad the outcome is, 0, 1, then 2, which lets the caller take the
    // largest over several files.
    if (checked.verdict == Verdict::unreadable)
        return exit_usage;
    if (checked.verdict == Verdict::refused)
        return exit_failure;
    // Doubt counts only under strict: an accepted file with one warning gives 0 without it and 1
    // with it.
    const bool doubtful = !checked.warnings.empty() || checked.verdict == Verdict::simulated;
    return strict && doubtful ? exit_failure : exit_success;
}

} // namespace pacsdk::tool
