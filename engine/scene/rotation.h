// Rotation helpers for the engine's axes.
//
// Axes: y up, x and z level, left-handed (a camera looks
// down its +z). Euler angles are degrees applied about Z first, then X, then
// Y (world axes), i.e. q = Ry * Rx * Rz. Read back, each angle lies in
// [0, 360). Forward is local +z, so Euler (0, 90, 0) faces +x.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Quaternion for Euler angles in degrees (Z, then X, then Y).
glm::quat EulerToQuat(const glm::vec3& degrees);
// Euler angles in degrees, each in [0, 360), for a rotation.
glm::vec3 QuatToEuler(const glm::quat& q);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
// Rotation whose forward (+z) points along `direction` with `up` kept up.
// Returns identity for a zero direction.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

}  // namespace engine
