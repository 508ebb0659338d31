#include "theme/Palette.h"

namespace brinquell::Palette {

const std::array<PaletteEntry, kCount>& entries() {
    static const std::array<PaletteEntry, kCount> table{{
        {"accent", 0x0B4F6C, 0x5DB3D5, 1.0},
        {"accentDark", 0x072F42, 0x0E5E80, 1.0},
        {"prominent", 0x0B4F6C, 0x11638A, 1.0},
        {"background", 0xF7FAFB, 0x0A1A22, 1.0},
        {"sidebar", 0xEAF3F6, 0x0E222B, 1.0},
        {"userBubble", 0xE4EFF3, 0x13303C, 1.0},
        {"card", 0xFFFFFF, 0x10262F, 1.0},
        {"border", 0xD3E3E9, 0x1C3A47, 1.0},
        {"primaryText", 0x0D1B22, 0xE3EEF2, 1.0},
        {"secondaryText", 0x4A616D, 0x9FB6C0, 1.0},
        {"codeBackground", 0xEEF4F6, 0x081419, 1.0},
        {"highlight", 0xC8F169, 0x5E7A1F, 0.75},
        // Dark a shade deeper than first drawn, so that the brand colour reads on it as text.
        {"selection", 0xD3E6EE, 0x0F4157, 1.0},
        // Fixed in both schemes: the badge and the text on it.
        {"lime", 0xC8F169, 0xC8F169, 1.0},
        {"ink", 0x0D1B22, 0x0D1B22, 1.0},
        // Text on the filled brand colours: on the accent (selected items of stock controls)
        // and on the prominent buttons.
        {"onAccent", 0xFFFFFF, 0x0D1B22, 1.0},
        {"onProminent", 0xFFFFFF, 0xFFFFFF, 1.0},
        // The live mark of the sidebar's footer.
        {"live", 0x28A745, 0x30D158, 1.0},
        // A failure told in a line of text (a failed switch of the background agent).
        {"failure", 0xC62828, 0xFF6B6B, 1.0},
        // The mark of a tool call that failed: orange, a warning rather than an error.
        {"warning", 0xB85400, 0xFF9F0A, 1.0},
        // The symbols of a message's action bar while the row is at rest: quieter than the
        // secondary text, yet 3:1 on the surfaces the bar sits on.
        {"restingSymbol", 0x70868F, 0x6F8A96, 1.0},
        // The parts of controls that show themselves by nothing else, in a quiet tone that still
        // stands 3:1 on every ground a control sits on: the edge of a field or of a chosen
        // segment, a slider's empty track, a scroll bar's thumb.
        {"controlPart", 0x6C8189, 0x6A8692, 1.0},
        // The placeholder of an empty field: quieter than what is typed, and read as text.
        {"placeholderText", 0x4A616D, 0x9FB6C0, 1.0},
    }};
    return table;
}

QColor rgb(std::uint32_t value, double alpha) {
    QColor c = QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
    c.setAlphaF(float(alpha));
    return c;
}

std::optional<QColor> color(const QString& name, ColorScheme scheme) {
    for (const auto& e : entries()) {
        if (name == QLatin1String(e.name)) return rgb(scheme == ColorScheme::dark ? e.dark : e.light, e.alpha);
    }
    return std::nullopt;
}

}  // namespace brinquell::Palette
