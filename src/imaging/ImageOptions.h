// How an image becomes a picture for a screen: the fit, the dithering and
// the colour behind transparent parts. The names are the text forms panelctl
// takes and the window's controls list, one table each.
#pragma once

#include <QRgb>
#include <QSize>
#include <QStringView>
#include <optional>

namespace imaging {

enum class Fit {
    None,     // as it is; wider or taller than the screen is refused
    Contain,  // shrunk to fit inside the screen, aspect kept; a smaller picture stays as it is
    Cover,    // scaled to fill the screen, aspect kept, centred, the overflow cut
    Stretch,  // exactly the screen
};

enum class Dither {
    None,       // the module's colour rule, as for BMP files
    Diffusion,  // serpentine Floyd-Steinberg error diffusion
    Ordered,    // 8 x 8 Bayer matrix
};

template <class Value>
struct Named {
    Value value;
    const char* name;
};

inline constexpr Named<Fit> kFits[] = {
    {Fit::None, "none"}, {Fit::Contain, "contain"}, {Fit::Cover, "cover"}, {Fit::Stretch, "stretch"}};
inline constexpr Named<Dither> kDithers[] = {
    {Dither::None, "none"}, {Dither::Diffusion, "diffusion"}, {Dither::Ordered, "ordered"}};

const char* nameOf(Fit fit);
const char* nameOf(Dither dither);
std::optional<Fit> fitNamed(QStringView name);        // exact, lower case
std::optional<Dither> ditherNamed(QStringView name);

struct ConvertOptions {
    Fit fit = Fit::None;
    Dither dither = Dither::None;
    QRgb background = qRgb(0, 0, 0);  // behind transparent parts; its alpha is ignored
    // The screen the picture is for. Invalid: no size check, and only
    // Fit::None (a fit needs a screen).
    QSize screen;
};

}  // namespace imaging
