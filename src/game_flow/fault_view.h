#pragma once

namespace game {

// The look at the scene once a fault has ended a run: the clock slowed, the fault's place
// marked, the camera drawn back a little.
inline constexpr float kFaultViewTimeScale = 0.3f;
inline constexpr float kFaultViewSeconds = 1.5f;  // of real time
inline constexpr float kFaultViewPullBack = 0.45f;

// Marks the place of the current run's fault (the player's car where nobody named one), draws
// the camera back and slows the clock.
void BeginFaultView();
// Takes the mark away and the camera back to its place (a new run, a run left).
void ClearFaultView();

}  // namespace game
