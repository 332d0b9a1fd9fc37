#include "trend_saving.h"
#include "poll_rows.h"

#include <QFile>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

namespace pacsdk::tool
{

std::string polls_csv(const SampleRing& ring, const WatchPlan& plan, WallClock::time_point from,
                      WallClock::time_point to)
{
    std::string text = poll_header(plan, OutputFormat::csv);
    for (std::size_t index = ring.first_from(from); index < ring.size() && ring.at(index) <= to;
         ++index)
        text += poll_row_text(plan, ring.poll(index), OutputFormat::csv);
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
