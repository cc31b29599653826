// The standard humanoid rig: part names, joints, default shapes, standard clips.
//
// Figures built on this rig (figure.h) share part names, so one set of clips
// animates all of them: content picks shapes and colours only. Sizes (figure
// units, feet at y = 0, facing +z, right hand at +x):
//   Body   hips joint at (0, 0.42, 0)
//   Torso  at the hips; box 0.36 x 0.34 x 0.22 above them
//   Head   neck joint 0.34 above the hips; sphere 0.3 across
//   Accessory  top of the head; no shape
//   ArmL/ArmR  shoulders at (-/+0.23, 0.3) on the torso; capsules 0.32 long, hanging down
//   Tool   right hand, 0.3 below the right shoulder; no shape
//   LegL/LegR  hip joints at (-/+0.1, 0) on the body; capsules 0.4 long, hanging down
// Angles follow the engine: +x turns a hanging limb backwards, -x forwards;
// +z raises the right arm sideways, -z the left.
//
// Standard states (for "rig": "Humanoid" and "clip": "Humanoid/<name>"):
//   Idle         loop 2 s: breathing bob, arms at rest
//   Walk         loop 1 s: legs +/-25, arms +/-20 degrees
//   Run          loop 0.5 s: legs +/-45, arms +/-50, leaning forward
// Content adds its own states to these in the resource kHumanoidContentStates
// (a JSON list of states, as an Animator's "states"; see animator_controller.h).
//
// Not here: the figure builder (figure.h), the animator (animator.h).
#pragma once

#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/figure.h"

namespace engine {

// The resource with the content's own states for the rig, if it has any.
inline constexpr std::string_view kHumanoidContentStates = "Animation/Humanoid";

// The rig's parts with their default joints and shapes, parents first.
const std::vector<FigurePart>& HumanoidRig();
// The rig's standard states (not the content's), parsed once.
const std::vector<AnimatorState>& HumanoidStates();
// A standard state by its clip name ("Humanoid/Run"), or null.
const AnimatorState* FindStandardState(std::string_view clipName);

}  // namespace engine
