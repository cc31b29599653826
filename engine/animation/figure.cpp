/*
 * Turns a JSON description of a character into a flat list of parts, and that list into a tree of
 * scene objects. ParseFigure copies the rig's parts, patches them from "parts" and appends
 * "extras", keeping parents ahead of children; BuildFigure relies on that order to make the tree
 * in one pass. The Figure component parses in Load and builds in Awake, with loaded_ and built_
 * deciding whether a build may happen. Parsing collects errors for its caller, while building logs
 * a problem, skips that piece and goes on.
 */
#include "engine/animation/figure.h"

#include <map>

#include "engine/animation/animation_internal.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

using nlohmann::json;

namespace {

// A missing key counts as success and leaves `out` alone, which is how defaults survive. `out`
// needs room for maxCount floats. A shorter array writes just its own elements: [1, 0, 0] over a
// colour keeps the alpha already there.
bool ReadVec(const json& j, const char* key, int minCount, int maxCount, float* out) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || static_cast<int>(it->size()) < minCount || static_cast<int>(it->size()) > maxCount) {
    return false;
  }
  // Checked in a pass of its own, so [1, "x", 0] is refused with `out` unchanged instead of half
  // written.
  for (const json& v : *it) {
    if (!v.is_number()) return false;
  }
  for (size_t i = 0; i < it->size(); ++i) out[i] = (*it)[i].get<float>();
  return true;
}

// Applies the fields of one part entry over `part`.
void ReadPart(const json& j, const std::string& where, FigurePart& part, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back(where + ": expected an object");
    return;
  }
  if (auto m = j.find("mesh"); m != j.end()) {
    const std::string name = m->is_string() ? m->get<std::string>() : "";
    if (name == "none") {
      // The shape in part.mesh stays as it was; BuildFigure looks at hasMesh first.
      part.hasMesh = false;
    } else if (MeshShapeFromName(name.c_str(), part.mesh)) {
      part.hasMesh = true;
    } else {
      errors.push_back(where + ", field 'mesh': expected cube, sphere, cylinder, capsule, cone, plane, torus or none");
    }
  }
  if (!ReadVec(j, "color", 3, 4, &part.color[0])) {
    errors.push_back(where + ", field 'color': expected [r, g, b] or [r, g, b, a]");
  }
  struct Vec3Field {
    const char* key;
    glm::vec3* out;
  };
  for (const Vec3Field& f : {Vec3Field{"position", &part.position}, Vec3Field{"rotation", &part.rotation},
                             Vec3Field{"joint", &part.joint}, Vec3Field{"jointRotation", &part.jointRotation}}) {
    if (!ReadVec(j, f.key, 3, 3, &(*f.out)[0])) errors.push_back(where + ", field '" + f.key + "': expected [x, y, z]");
  }
  // A plain number scales evenly: 0.5 becomes (0.5, 0.5, 0.5). Everything else, a missing key
  // included, goes to ReadVec.
  if (auto s = j.find("scale"); s != j.end() && s->is_number()) {
    part.scale = glm::vec3(s->get<float>());
  } else if (!ReadVec(j, "scale", 3, 3, &part.scale[0])) {
    errors.push_back(where + ", field 'scale': expected [x, y, z] or a number");
  }
  if (auto t = j.find("tag"); t != j.end()) {
    if (t->is_string()) part.tag = t->get<std::string>();
    else errors.push_back(where + ", field 'tag': expected a string");
  }
  if (auto c = j.find("components"); c != j.end()) {
    // Replaces the whole list rather than adding to it. The entries themselves are checked in
    // AddPartComponents, at build time.
    if (c->is_array()) part.components = *c;
    else errors.push_back(where + ", field 'components': expected a list");
  }
}

// Adds the template components of a part, as the template loader would.
void AddPartComponents(Object& joint, const FigurePart& part) {
  // A bad entry costs only itself: it is logged, counted from 1, and the remaining ones are still
  // added.
  for (size_t i = 0; i < part.components.size(); ++i) {
    const json& c = part.components[i];
    const std::string where = joint.Path() + ", component " + std::to_string(i + 1);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      LOG_ERROR("%s: expected { \"type\": \"<component>\", ... }", where.c_str());
      continue;
    }
    const std::string type = c["type"].get<std::string>();
    std::unique_ptr<Component> component = Registry().Create(type);
    if (!component) {
      LOG_ERROR("%s: unknown component type '%s'", where.c_str(), type.c_str());
      continue;
    }
    Fields fields(c, where + " (" + type + ")");
    component->Load(fields);
    // References resolve from the joint, "." being the joint itself. This runs while BuildFigure
    // is still creating parts, so a path can reach the part's own "Shape" but not a part later in
    // the list.
    for (Fields::PendingRef& r : fields.PendingRefs()) {
      Object* target = r.path == "." ? &joint : joint.FindPath(r.path);
      if (!target) {
        fields.Fail(r.field, "no object at path '" + r.path + "'");
        continue;
      }
      if (r.single) *r.single = target->Handle();
      if (r.list) (*r.list)[r.listIndex] = target->Handle();
    }
    // Tested after the references, so a path that failed to resolve counts along with errors from
    // Load. The component is then destroyed without having been attached.
    if (!fields.Ok()) {
      for (const std::string& e : fields.Errors()) LOG_ERROR("%s", e.c_str());
      continue;
    }
    joint.AddComponent(std::move(component), type);
  }
}

}  // namespace

// The pointer leads into `parts`, so adding or removing parts can leave it dangling.
const FigurePart* FigureDescription::Find(const std::string& name) const {
  for (const FigurePart& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool ParseFigure(const json& j, FigureDescription& out, std::vector<std::string>& errors) {
  // The caller's list may already hold errors; comparing sizes makes the result depend on this
  // call's alone.
  const size_t before = errors.size();
  if (!j.is_object()) {
    errors.push_back("figure: expected an object");
    return false;
  }
  std::string rig = "Humanoid";
  if (auto r = j.find("rig"); r != j.end()) {
    if (r->is_string()) rig = r->get<std::string>();
    else errors.push_back("field 'rig': expected \"Humanoid\" or \"none\"");
  }
  out.parts.clear();
  // A copy of the shared rig, so the edits below stay with this figure.
  if (rig == "Humanoid") out.parts = HumanoidRig();
  else if (rig != "none") errors.push_back("field 'rig': unknown rig '" + rig + "' (Humanoid, none)");

  if (auto parts = j.find("parts"); parts != j.end()) {
    if (!parts->is_object()) {
      errors.push_back("field 'parts': expected { \"Head\": { ... }, ... }");
    } else {
      for (auto it = parts->begin(); it != parts->end(); ++it) {
        FigurePart* part = nullptr;
        for (FigurePart& p : out.parts) {
          if (p.name == it.key()) part = &p;
        }
        if (!part) {
          // Extras are not in the list yet, so "parts" can patch rig parts only; with rig "none"
          // the list is empty and each entry ends here.
          std::string names;
          for (const FigurePart& p : out.parts) names += (names.empty() ? "" : ", ") + p.name;
          errors.push_back("field 'parts': no part '" + it.key() + "' in the rig (" + names + ")");
          continue;
        }
        ReadPart(it.value(), "part '" + it.key() + "'", *part, errors);
      }
    }
  }
  // Without this field out.vivid keeps the value the caller passed in, unlike the parts, which are
  // rebuilt from scratch.
  if (auto v = j.find("vivid"); v != j.end()) {
    if (v->is_boolean()) out.vivid = v->get<bool>();
    else errors.push_back("field 'vivid': expected true or false");
  }
  if (auto extras = j.find("extras"); extras != j.end()) {
    if (!extras->is_array()) {
      errors.push_back("field 'extras': expected a list");
    } else {
      for (size_t i = 0; i < extras->size(); ++i) {
        const json& e = (*extras)[i];
        const std::string where = "extra " + std::to_string(i + 1);
        FigurePart part;
        part.color = glm::vec4(1.0f);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
          errors.push_back(where + ": needs a \"name\"");
          continue;
        }
        part.name = e["name"].get<std::string>();
        if (auto p = e.find("parent"); p != e.end()) {
          if (p->is_string()) part.parent = p->get<std::string>();
          else errors.push_back(where + ", field 'parent': expected a part name");
        }
        // Looking only at parts already accepted keeps parents before children: if extra 1 names
        // extra 2 as its parent, it is refused.
        if (!part.parent.empty() && !out.Find(part.parent)) {
          errors.push_back(where + " '" + part.name + "': no earlier part '" + part.parent + "'");
          continue;
        }
        // Names must be unique because BuildFigure finds parents by name.
        if (out.Find(part.name)) {
          errors.push_back(where + ": a part named '" + part.name + "' already exists");
          continue;
        }
        // The part is added even if some of its fields were wrong, so extras hanging from it do
        // not report a missing parent as well.
        ReadPart(e, where + " '" + part.name + "'", part, errors);
        out.parts.push_back(std::move(part));
      }
    }
  }
  return errors.size() == before;
}

void BuildFigure(Object& root, const FigureDescription& figure) {
  Scene& scene = root.GetScene();
  std::map<std::string, Object*, std::less<>> joints;
  std::vector<Object*> tops;
  for (const FigurePart& part : figure.parts) {
    Object* parent = &root;
    if (!part.parent.empty()) {
      auto it = joints.find(part.parent);
      if (it == joints.end()) {
        LOG_ERROR("%s: figure part '%s' has no parent part '%s'", root.Path().c_str(), part.name.c_str(),
                  part.parent.c_str());
        // A skipped part is not entered in `joints`, so parts that name it as parent are skipped
        // in turn.
        continue;
      }
      parent = it->second;
    }
    Object& joint = scene.CreateObject(part.name, parent);
    joint.SetLocalPosition(part.joint);
    joint.SetLocalEulerAngles(part.jointRotation);
    if (!part.tag.empty()) joint.SetTag(part.tag);
    if (part.hasMesh) {
      Object& shape = scene.CreateObject("Shape", &joint);
      shape.SetLocalPosition(part.position);
      shape.SetLocalEulerAngles(part.rotation);
      // The scale goes on the shape, not the joint, so child joints do not inherit it.
      shape.SetLocalScale(part.scale);
      // Filled before it is attached, as a template would, so the renderer
      // sees its final mesh and colour when it wakes.
      auto renderer = std::make_unique<MeshRenderer>();
      renderer->shape = part.mesh;
      renderer->SetColor(part.color);
      renderer->vivid = figure.vivid;
      shape.AddComponent(std::move(renderer), "MeshRenderer");
    }
    AddPartComponents(joint, part);
    joints[part.name] = &joint;
    if (parent == &root) tops.push_back(&joint);
  }
  // Waking waits until the whole tree exists, so a component can find parts built after its own.
  // Only the top joints are called, as the others hang below them.
  for (Object* top : tops) top->AwakeAll();
}

void Figure::Load(Fields& fields) {
  // ParseFigure reads its own fields ("rig", "parts", "extras", "vivid") and
  // nothing else: the component's object needs no copy.
  std::vector<std::string> errors;
  if (!ParseFigure(fields.Json(), description_, errors)) {
    // The field is worked out from the message text, so the openings used in ParseFigure and
    // ReadPart ("part 'Head', ...", "extra 1 ...") belong together with this null-terminated list.
    static const char* const kPrefixes[] = {"part", "parts", "extra", "extras", nullptr};
    for (std::string& e : errors) {
      const std::string field = animation_internal::FieldOfError(e, kPrefixes, "parts");
      fields.Fail(field, e);
    }
    return;
  }
  // Reached only without errors, so Awake does not build a description that failed to parse.
  loaded_ = true;
}

// A figure made in code has loaded nothing, so this does nothing and the code calls Build itself.
void Figure::Awake() {
  if (loaded_) Build(description_);
}

bool Figure::Build(const FigureDescription& figure) {
  if (built_) {
    LOG_ERROR("%s: figure already built; ignoring a second build", GetObject().Path().c_str());
    return false;
  }
  // Set before building, because BuildFigure wakes components and a call back into Build from one
  // of them must be refused.
  built_ = true;
  // Awake passes description_ itself, which needs no copy. For other figures the copy makes
  // Description() return what was built.
  if (&figure != &description_) description_ = figure;
  BuildFigure(GetObject(), description_);
  return true;
}

}  // namespace engine
