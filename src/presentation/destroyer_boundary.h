#pragma once

#include "platform/component.h"

namespace game {

// Returns whatever drives into its trigger volume to the object pool.
class DestroyerBoundary : public platform::Component {
protected:
    void OnTriggerEntered(platform::BoxCollider& other) override;
};

}  // namespace game
