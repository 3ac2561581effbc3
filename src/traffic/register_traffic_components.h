#pragma once

namespace game {

// Registers the road-object types by the names templates use for them.
void RegisterTrafficComponents();

}  // namespace game
