#pragma once

#include "platform/audio/sound_recipe.h"
#include "platform/audio/sound_recipe_parser.h"

namespace platform::recipe {

// A ".music" recipe played through: its chords, patterns and note sequences on its instruments.
RenderedRecipe RenderMusic(const Parser& parser);

}  // namespace platform::recipe
