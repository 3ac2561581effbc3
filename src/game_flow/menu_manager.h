// STAND-IN: owned by run; replaced at merge
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

class MenuManager : public platform::Component {
public:
    static inline platform::Ref<MenuManager> Instance;

    platform::Ref<platform::Text> UnlockedStars;
    platform::Ref<platform::RectTransform> PopUps;

protected:
    void OnCreated() override { Instance = this; }
};

}  // namespace game
