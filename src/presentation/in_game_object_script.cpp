/*
 * Objects join the shared list when created, and Move takes an object out of it again when its
 * timer ends its life.
 */
#include "presentation/in_game_object_script.h"

#include <algorithm>

#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace game {

void InGameObjectScript::ReadFields(platform::FieldReader& fields) {
    fields.Read("timer", timer);
    fields.Read("autoDestroy", autoDestroy);
    fields.Read("autoDestroyTimer", autoDestroyTimer);
}

void InGameObjectScript::OnCreated() {
    allInGameObjects.push_back(this);
}

void InGameObjectScript::SetPosition(const glm::vec3& position) {
    transform().SetLocalPosition(position);
}

void InGameObjectScript::Move(float time) {
    timer += time;
    transform().Translate(transform().forward() * time);
    // From timer 0 with the default limit of -10, steps of -4 destroy the object on the third
    // call, at -12.
    if (autoDestroy && timer < autoDestroyTimer) {
        const platform::Ref<InGameObjectScript> self(this);
        std::erase(allInGameObjects, self);
        scene().Destroy(gameObject());
    }
}

}  // namespace game
