// One image to picture data as a whole process, for bench_import: what
// "panelctl convert --model VK-480B --fit contain --dither diffusion" does,
// without panelctl's argument handling (that comes with its options).
//   import_once IN OUT [fit=contain] [dither=diffusion] [WxH=480x272]
#include "imaging/ImageFile.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: import_once IN OUT [fit] [dither] [WxH]\n", stderr);
        return 2;
    }
    imaging::ConvertOptions options;
    options.fit = imaging::fitNamed(QString::fromLatin1(argc > 3 ? argv[3] : "contain")).value_or(imaging::Fit::Contain);
    options.dither =
        imaging::ditherNamed(QString::fromLatin1(argc > 4 ? argv[4] : "diffusion")).value_or(imaging::Dither::Diffusion);
    int w = 480, h = 272;
    if (argc > 5 && std::sscanf(argv[5], "%dx%d", &w, &h) != 2)
        return 2;
    options.screen = QSize(w, h);
    const imaging::PictureData picture = imaging::convertImageFile(QString::fromLocal8Bit(argv[1]), options);
    if (!picture.ok()) {
        std::fprintf(stderr, "import_once: %s\n", qPrintable(imaging::whyNoPicture(picture)));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    return out.open(QIODevice::WriteOnly) && out.write(picture.bytes) == picture.bytes.size() ? 0 : 1;
}
