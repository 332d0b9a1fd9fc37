// Turns the program's icon resource into the PNG files a desktop looks for:
//   ico2png ICON.ico OUTDIR NAME
// writes OUTDIR/<W>x<H>/apps/NAME.png for each size in the icon (the deepest
// picture of a size wins), the layout of an icon theme's folder.
#include "IcoReader.h"
#include "PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using ico2png::IconImage;

namespace {

// Returns the exit status, so main can report and leave in one statement.
int failWith(const std::string& text)
{
    std::fprintf(stderr, "ico2png: %s\n", text.c_str());
    return 1;
}

// The map points into all, which must outlive it and stay unchanged. When two pictures have the
// same size and depth, the earlier one is kept.
std::map<std::pair<int, int>, const IconImage*> deepestPerSize(const std::vector<IconImage>& all)
{
    std::map<std::pair<int, int>, const IconImage*> bySize;
    for (const IconImage& image : all) {
        // A size seen for the first time gets a null pointer here, which the next line takes as
        // nothing kept yet.
        const IconImage*& kept = bySize[{image.width, image.height}];
        if (kept == nullptr || image.bitsPerPixel > kept->bitsPerPixel)
            kept = &image;
    }
    return bySize;
}

bool writeImage(const IconImage& image, const fs::path& outDir, const std::string& name)
{
    const fs::path dir =
        outDir / (std::to_string(image.width) + "x" + std::to_string(image.height)) / "apps";
    std::error_code ec;
    // A folder that cannot be made does not throw; opening the file in it then fails, and the
    // return value shows that.
    fs::create_directories(dir, ec);
    // A picture that was stored as PNG is written out byte for byte; only decoded bitmaps are
    // encoded.
    const std::vector<std::uint8_t> png =
        image.png.empty() ? ico2png::writePng(image.width, image.height, image.rgba) : image.png;
    std::ofstream out(dir / (name + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return failWith("usage: ico2png ICON.ico OUTDIR NAME");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return failWith(std::string("cannot open ") + argv[1]);
    // Stream buffer iterators take the bytes as they are, where formatted reading would skip white
    // space.
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    const std::vector<IconImage> images = ico2png::readIco(file, error);
    if (images.empty())
        return failWith(std::string(argv[1]) + ": " + error);
    // The first failure ends the run, and files written before it stay in place.
    for (const auto& [size, image] : deepestPerSize(images))
        if (!writeImage(*image, argv[2], argv[3]))
            return failWith(std::string("cannot write into ") + argv[2]);
    return 0;
}
