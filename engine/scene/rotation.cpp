#include "engine/scene/rotation.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>

namespace engine {

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // fmod of a tiny negative plus 360 rounds to 360 in float.
  if (d >= 360.0f) d = 0.0f;
  return d;
}

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  float yaw = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
  glm::vec3 d(glm::degrees(pitch), glm::degrees(yaw), glm::degrees(roll));
  // Snap values within float noise of a whole degree, so 180 reads back 180.
  for (int i = 0; i < 3; ++i) {
    const float rounded = std::round(d[i]);
    if (std::fabs(d[i] - rounded) < 1e-4f) d[i] = rounded;
    d[i] = WrapDegrees(d[i]);
  }
  return d;
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = direction / len;
  glm::vec3 r = glm::cross(up, f);  // right = up x forward in these axes
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace engine
