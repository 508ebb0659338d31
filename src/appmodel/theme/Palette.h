#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace brinquell {

enum class ColorScheme { light, dark };

// One colour of the window's palette: a light and a dark sRGB value (0xRRGGBB) and an opacity.
struct PaletteEntry {
    const char* name;
    std::uint32_t light;
    std::uint32_t dark;
    double alpha;
};

namespace Palette {

inline constexpr std::size_t kCount = 23;

// Every named colour, in a fixed order.
const std::array<PaletteEntry, kCount>& entries();

// The colour of `value` (0xRRGGBB) at `alpha`.
QColor rgb(std::uint32_t value, double alpha = 1.0);

// The named colour in a scheme; nothing for an unknown name.
std::optional<QColor> color(const QString& name, ColorScheme scheme);

}  // namespace Palette
}  // namespace brinquell
