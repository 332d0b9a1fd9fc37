// Says whether a picture of the remote screen shows the dialog: a window-sized
// area stands out from the black backdrop, mostly the light dialog face with
// dark text and frame on it. The picture is a JPEG, so colours are compared
// with some room for its noise.
#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdio>
#include <vector>

namespace
{

bool lit(QRgb pixel)
{
    return qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel)) > 48;
}

// The bounds of the largest patch of lit pixels that touch one another: a stray
// line the server draws elsewhere on the screen is not the window.
QRect litArea(const QImage& image)
{
    const int width = image.width();
    std::vector<bool> seen(size_t(width) * image.height(), false);
    QRect largest;
    qsizetype largestSize = 0;
    for (int start = 0; start < int(seen.size()); ++start) {
        if (seen[start] || !lit(image.pixel(start % width, start / width)))
            continue;
        QRect patch;
        qsizetype size = 0;
        std::vector<int> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            const QPoint point(at % width, at / width);
            patch |= QRect(point, QSize(1, 1));
            ++size;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = point + step;
                const int index = next.y() * width + next.x();
                if (image.rect().contains(next) && !seen[index] && lit(image.pixel(next))) {
                    seen[index] = true;
                    todo.push_back(index);
                }
            }
        }
        if (size > largestSize) {
            largest = patch;
            largestSize = size;
        }
    }
    return largest;
}

struct Shares {
    double light = 0;
    double dark = 0;
};

Shares sharesIn(const QImage& image, const QRect& area)
{
    int light = 0;
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            light += grey > 200;
            dark += grey < 100;
        }
    const double all = double(area.width()) * area.height();
    return {light / all, dark / all};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_probe PICTURE\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "screen_probe: cannot read %s\n", argv[1]);
        return 2;
    }
    const QRect area = litArea(image);
    const Shares shares = area.isEmpty() ? Shares{} : sharesIn(image, area);
    std::printf("screen_probe: %dx%d screen, lit area %dx%d at %d,%d, %.0f%% light, %.1f%% dark\n",
                image.width(), image.height(), area.width(), area.height(), area.x(), area.y(),
                100 * shares.light, 100 * shares.dark);
    const bool windowSized = area.width() >= 200 && area.height() >= 150 &&
                             area.width() < image.width() && area.height() < image.height();
    return windowSized && shares.light > 0.5 && shares.dark > 0.01 ? 0 : 1;
}
