#pragma once

namespace game {

// Registers the road types that scene templates name: SegmentManager and the Bezier
// authoring component.
void RegisterRoadComponents();

}  // namespace game
