#include "trend_saving.h"
#include "poll_rows.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

#include <functional>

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

namespace
{

// Writes through the device and gives the failure's text, or none.
using Writing = std::function<QString(QIODevice&)>;

// A device or a pipe named as the file is written in place: renaming over it would put a file
// of ours where it was.
QString save_in_place(const QString& path, const Writing& write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path + ": " + file.errorString();
    const QString failure = write(file);
    if (!failure.isEmpty())
        return path + ": " + failure;
    return file.flush() ? QString() : path + ": " + file.errorString();
}

// Written beside the file and renamed over it, so a reader never meets half a file.
QString save(const QString& path, const Writing& write)
{
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return save_in_place(path, write);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return path + ": " + file.errorString();
    const QString failure = write(file);
    if (!failure.isEmpty())
        return path + ": " + failure;
    return file.commit() ? QString() : path + ": " + file.errorString();
}

} // namespace

QString save_text(const QString& path, const std::string& text)
{
    return save(path, [&](QIODevice& file) {
        const auto size = static_cast<qint64>(text.size());
        return file.write(text.data(), size) == size ? QString() : file.errorString();
    });
}

QString save_picture(const QString& path, QWidget& widget)
{
    const QImage picture = widget.grab().toImage();
    return save(path, [&](QIODevice& file) {
        QImageWriter writer(&file, "png");
        return writer.write(picture) ? QString() : writer.errorString();
    });
}

} // namespace pacsdk::tool
