/*
 * Reads its material from the field "mat" and hands it to the post effect after rendering.
 */
#include "presentation/post_effect_script.h"

#include "platform/field_reader.h"
#include "platform/render/post_effect.h"

namespace game {

void PostEffectScript::ReadFields(platform::FieldReader& fields) {
    platform::ReadMaterial(fields, "mat", mat);
}

void PostEffectScript::OnAfterRender() {
    platform::PostEffect::Apply(mat);
}

}  // namespace game
