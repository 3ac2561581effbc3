// A sound recipe of any bytes, read as an effect and as a tune, is either made into samples
// within the bounds every recipe keeps or refused with a ContentError naming its line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const platform::RecipeKind kind :
         {platform::RecipeKind::Effect, platform::RecipeKind::Music}) {
        try {
            const platform::RenderedRecipe made = platform::RenderRecipe(text, "fuzz", kind);
            // Three minutes and a tail at the highest rate, at most.
            if (made.samples.size() > static_cast<size_t>(182 * 96000)) {
                std::abort();
            }
            for (const float sample : made.samples) {
                if (!std::isfinite(sample)) {
                    std::abort();
                }
            }
        } catch (const platform::ContentError&) {
        }
    }
    return 0;
}
