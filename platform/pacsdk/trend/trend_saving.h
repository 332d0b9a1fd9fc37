// What the window saves: the polls in view as CSV in the columns of `pacsdk watch`, and the
// chart as a PNG picture. Each gives the reason, as one line, when the file cannot be written.
#pragma once

#include "sample_ring.h"
#include "watch_plan.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace pacsdk::tool
{

std::string polls_csv(const SampleRing& ring, const WatchPlan& plan, WallClock::time_point from,
                      WallClock::time_point to);

// Empty on success, else why the file was not written.
QString save_text(const QString& path, const std::string& text);
QString save_picture(const QString& path, QWidget& widget);

} // namespace pacsdk::tool
