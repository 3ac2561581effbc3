// STAND-IN: owned by progress; replaced at merge
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class AccountData : public platform::Component {
public:
    static inline platform::Ref<AccountData> Instance;

    int32_t selectedCar = 0;

    glm::vec4 GetSelectedColor() const { return glm::vec4(1.0f); }

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
