// Fields: typed reading of one component's values from a template.
//
// Wraps the JSON object that describes a component. Every getter leaves the
// output untouched when the field is absent (so a member's initial value is
// its default) and records an error naming the field when it has the wrong
// type; the template loader then refuses the whole template. Object
// references are paths resolved after the whole copy is built: relative to
// the component's object ("Body/Arm"), or from the top of the copy when they
// start with "/" (in a scene file, from the scene's roots).
//
// Not here: writing fields back, schema checks of unknown keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/scene/handle.h"

namespace engine {

class Resources;

class Fields {
 public:
  // `object` is the JSON object of the component; `where` names it in errors;
  // `resources` is the content being loaded from (null: none at hand).
  Fields(const nlohmann::json& object, std::string where, Resources* resources = nullptr);

  bool Has(std::string_view name) const;
  void Get(std::string_view name, bool& out);
  void Get(std::string_view name, int& out);
  void Get(std::string_view name, float& out);
  void Get(std::string_view name, std::string& out);
  void Get(std::string_view name, glm::vec2& out);
  void Get(std::string_view name, glm::vec3& out);
  // Colours: [r, g, b] or [r, g, b, a], channels 0 to 1.
  void Get(std::string_view name, glm::vec4& out);
  void Get(std::string_view name, std::vector<float>& out);
  void Get(std::string_view name, std::vector<int>& out);
  void Get(std::string_view name, std::vector<std::string>& out);
  // An object reference by path; resolved once the copy is built.
  void GetRef(std::string_view name, ObjectHandle& out);
  void GetRefs(std::string_view name, std::vector<ObjectHandle>& out);
  // The raw JSON of a field, or null; for components with nested data.
  const nlohmann::json* Raw(std::string_view name) const;
  // The component's whole JSON object, for readers that pick their own fields.
  const nlohmann::json& Json() const { return object_; }
  // The content the template comes from, for fields that name more of it; may be null.
  Resources* GetResources() const { return resources_; }

  // Records an error about a field (for checks a component makes itself).
  void Fail(std::string_view name, std::string what);
  bool Ok() const { return errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }

  struct PendingRef {
    std::string path;
    ObjectHandle* single = nullptr;
    std::vector<ObjectHandle>* list = nullptr;
    size_t listIndex = 0;
    std::string field;
  };
  std::vector<PendingRef>& PendingRefs() { return refs_; }

 private:
  const nlohmann::json& object_;
  std::string where_;
  Resources* resources_ = nullptr;
  std::vector<std::string> errors_;
  std::vector<PendingRef> refs_;
};

}  // namespace engine
