// An icon recipe of any bytes is either painted or refused with a ContentError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/content_loader.h"
#include "platform/ui/icon_painter.h"
#include "platform/ui/ui_draw_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As icons.json sets them: a 128-unit design square, 1.5 pixels a unit.
    constexpr float kDesignSize = 128.0f;
    constexpr float kPixelsPerUnit = 1.5f;
    constexpr int32_t kTextureSize = 512;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nlohmann::json json = platform::ContentLoader::ParseJson(text, "fuzz.json");
        const platform::IconPainter painter(platform::JsonReader("fuzz.json", json), kDesignSize);
        const glm::vec2 pixels = painter.designSize() * kPixelsPerUnit;
        if (!(pixels.x <= kTextureSize - 4 && pixels.y <= kTextureSize - 4)) {
            return 0;  // the icon loader refuses these before painting
        }
        static platform::UiTexture texture = [] {
            platform::UiTexture made;
            made.width = kTextureSize;
            made.height = kTextureSize;
            made.pixels.assign(static_cast<size_t>(kTextureSize) * kTextureSize * 4, 0);
            return made;
        }();
        painter.Paint(kPixelsPerUnit, texture, glm::ivec2(2));
    } catch (const platform::ContentError&) {
    }
    return 0;
}
