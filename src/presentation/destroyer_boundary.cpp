/*
 * Despawns the object that owns the entering collider, whatever its kind, through the scene's
 * pool.
 */
#include "presentation/destroyer_boundary.h"

#include "platform/box_collider.h"
#include "platform/object_pool.h"
#include "platform/scene.h"

namespace game {

void DestroyerBoundary::OnTriggerEntered(platform::BoxCollider& other) {
    scene().pool().Despawn(other.gameObject());
}

}  // namespace game
