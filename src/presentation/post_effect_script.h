#pragma once

#include "platform/component.h"
#include "platform/render/material.h"

namespace game {

// Copies each rendered frame to the screen through its material.
class PostEffectScript : public platform::Component {
public:
    platform::Material mat{platform::kPostCopyShaderName};

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnAfterRender() override;
};

}  // namespace game
