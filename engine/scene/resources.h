// Resources: content loaded by path from the resources folder.
//
// Paths have no extension and use '/': text "Csv/Level01" is
// <root>/Csv/Level01.csv (.txt and .json are tried too); template
// "Prefab/Cube" is <root>/Prefab/Cube.json; scenes are listed by build index
// in <root>/Scene/BuildList.json. Templates are parsed once and cached;
// every Instantiate builds a fresh copy. Paths are checked to stay inside the
// root. Every failure is an Error naming the path, the place and the fault,
// and is logged; nothing is half-built: a failed copy is removed.
//
// Template format (JSON), one object:
//   { "name": "Cube", "tag": "Cube", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [sx, sy, sz] or s,
//     "template": "Prefab/Other"   (optional: start from a copy of another template),
//     "components": [ { "type": "MeshRenderer", ...fields } ],
//     "children": [ ...objects ] }
// A scene file is { "objects": [ ...objects ] }.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"

namespace engine {

class Object;
class Scene;

class Resources {
 public:
  // `root` is the resources folder.
  explicit Resources(std::string root);

  const std::string& Root() const { return root_; }
  // Reads a text resource whole. False (and `error` filled) if it is missing.
  bool LoadText(std::string_view path, std::string& out, Error* error = nullptr) const;
  // A parsed JSON resource ("Prefab/Cube"), cached. Null on error.
  const nlohmann::json* LoadJson(std::string_view path, Error* error = nullptr);
  // Whether the content has a JSON resource at `path` (for optional content; logs nothing).
  bool HasJson(std::string_view path) const;
  // Reads and caches a JSON resource ahead of its first use (a template the
  // first frame builds, read while the scene loads). Logs nothing and returns
  // false if it cannot be read: LoadJson reports that when it is used.
  bool Preload(std::string_view path);
  // A fresh copy of a template under `parent` (null: a root). Null on error.
  Object* Instantiate(Scene& scene, std::string_view path, Object* parent = nullptr, Error* error = nullptr);
  // Builds a copy from JSON already in hand; `source` names it in errors.
  Object* InstantiateJson(Scene& scene, const nlohmann::json& object, std::string_view source, Object* parent,
                          Error* error = nullptr);
  // Replaces every object of `scene` by the scene of this build index.
  bool LoadScene(Scene& scene, int buildIndex, Error* error = nullptr);
  // Forgets cached templates (for tools that edit content while running).
  void ClearCache() { json_.clear(); }

 private:
  // `log` false: faults go to `error` only.
  bool ResolveFile(std::string_view path, const char* const* extensions, std::string& file, Error* error,
                   bool log = true) const;
  const nlohmann::json* ReadJson(std::string_view path, Error* error, bool log);

  std::string root_;
  std::map<std::string, nlohmann::json, std::less<>> json_;
};

}  // namespace engine
