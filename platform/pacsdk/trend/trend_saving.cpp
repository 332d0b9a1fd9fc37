#include "trend_saving.h"
#include "poll_rows.h"

#include "api/module_read.h"

#include <QFile>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

namespace pacsdk::tool
{

std::string polls_csv(const SampleRing& ring, int slot, const std::vector<int>& channels,
                      WallClock::time_point from, WallClock::time_point to)
{
    const WatchPlan plan =
        plan_watch(SlotSelection{false, {{slot, channels}}}, backplane_for_reads());
    std::string text = poll_header(plan, OutputFormat::csv);
    for (std::size_t index = ring.first_from(from); index < ring.size() && ring.at(index) <= to;
         ++index) {
        const TrendSample sample = ring.sample(index);
        const PollRow row{sample.at, {{sample.values, sample.failure}}, sample.overran};
        text += poll_row_text(plan, row, OutputFormat::csv);
    }
    return text;
}

QString save_text(const QString& path, const std::string& text)
{
    // Written beside the file and renamed over it, so a reader never meets half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path + ": " + file.errorString();
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        return path + ": " + file.errorString();
    return {};
}

QString save_picture(const QString& path, QWidget& widget)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path + ": " + file.errorString();
    QImageWriter writer(&file, "png");
    if (!writer.write(widget.grab().toImage()))
        return path + ": " + writer.errorString();
    if (!file.commit())
        return path + ": " + file.errorString();
    return {};
}

} // namespace pacsdk::tool
