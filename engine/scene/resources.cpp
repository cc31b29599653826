/*
 * Finds resource files under the root, parses and caches JSON, and builds scene objects from it. A
 * path is checked as text, matched to a file by trying extensions, read with a size cap, checked
 * for nesting, and then parsed into the cache. A Builder walks the JSON recursively, creates
 * objects and components, and puts object references aside. References are resolved only after the
 * whole tree stands without faults, and objects are awakened last. If a fault turns up, the errors
 * are logged, the built objects are removed and the caller gets the first error.
 */
#include "engine/scene/resources.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr int kMaxTemplateDepth = 16;
// Far beyond any real content (the deepest file nests 14 levels, the largest is
// a few kilobytes), and small enough that a hostile file is refused at once.
constexpr int kMaxJsonDepth = 64;
// Mostly matters across templates. Within one file, child level n sits at JSON depth 2n + 1,
// because each level adds an array and an object. Level 31 is at depth 63, and level 32 would be
// at 65, past kMaxJsonDepth. Included templates carry the child count on, so together they can go
// deeper.
constexpr int kMaxChildDepth = 32;
// 4 MiB (4,194,304 bytes), the limit handed to ReadFile for text and JSON alike.
constexpr size_t kMaxResourceBytes = 4u << 20;
// Tried in this order, and the first existing file wins. The empty entry lets a path bring its own
// extension, such as "Csv/Level01.csv". The null pointer ends the loop in ResolveFile and must
// stay last.
const char* const kTextExtensions[] = {".csv", ".txt", ".json", "", nullptr};
const char* const kJsonExtensions[] = {".json", nullptr};

// Works on the text alone. Backslashes are refused because some platforms treat them as
// separators, which would hide a ".." from the split on '/'. A NUL is refused because it would cut
// the name short in C file calls.
bool SafeResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "Prefab/" (7 characters) start becomes
  // 7, the last part is empty and the path is refused.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// Checks a document before it is built: well-formed, numbers in range, nesting
// bounded. Reports the first fault's byte without exceptions.
class JsonChecker {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  // These callbacks are the interface that sax_parse expects. Returning true continues the parse
  // and false stops it, so values pass freely and only nesting or a syntax fault can end it.
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(number_integer_t) { return true; }
  bool number_unsigned(number_unsigned_t) { return true; }
  bool number_float(number_float_t, const string_t&) { return true; }
  bool string(string_t&) { return true; }
  bool binary(binary_t&) { return true; }
  bool key(string_t&) { return true; }
  bool start_object(std::size_t) { return Enter(); }
  bool end_object() { return Leave(); }
  bool start_array(std::size_t) { return Enter(); }
  bool end_array() { return Leave(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    where = "byte " + std::to_string(position);
    // "[json.exception.parse_error.101] parse error at ...": keep the words.
    std::string text = ex.what();
    // Skips the bracket and the space after it. Text without "] " is kept whole.
    if (const size_t close = text.find("] "); close != std::string::npos) text = text.substr(close + 2);
    what = "malformed JSON (" + text + ")";
    return false;
  }

  std::string where, what;

 private:
  // Counts the objects and arrays now open. 64 nested levels pass and the 65th stops the parse.
  // `where` stays empty here, since no byte position is handed to this callback.
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    what = "malformed JSON (nested deeper than " + std::to_string(kMaxJsonDepth) + " levels)";
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

// `error` may be null when the caller does not want the details. Logging comes first because the
// move afterwards empties `e`.
void Fill(Error* error, std::string path, std::string where, std::string what, bool log = true) {
  Error e{std::move(path), std::move(where), std::move(what)};
  if (log) LOG_ERROR("%s", e.Message().c_str());
  if (error) *error = std::move(e);
}

// Builds one copy of a template; collects every fault before giving up.
class Builder {
 public:
  // Keeps references only, so the resources and the scene must outlive the builder. Meant for one
  // build: errors, pending references and built handles pile up and are not reset.
  Builder(Resources& resources, Scene& scene) : resources_(resources), scene_(scene) {}

  // `depth` counts template includes, `childDepth` levels of children.
  Object* Build(const json& j, std::string_view source, Object* parent, const std::string& where, int depth,
                int childDepth = 0) {
    // Depth starts at 0, so 16 nested includes are allowed and the 17th fails. Children keep their
    // parent's depth.
    if (depth > kMaxTemplateDepth) {
      Fail(source, where, "templates nest too deep (a template that includes itself?)");
      return nullptr;
    }
    if (childDepth > kMaxChildDepth) {
      Fail(source, where, "children nest deeper than " + std::to_string(kMaxChildDepth) + " levels");
      return nullptr;
    }
    if (!j.is_object()) {
      Fail(source, where, "expected an object");
      return nullptr;
    }
    Object* object = nullptr;
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) {
        Fail(source, where, "field 'template': expected a template path");
        return nullptr;
      }
      const std::string inner = it->get<std::string>();
      // Compares with the templates still open, so A > B > A stops at the second A instead of
      // running on to the depth limit. Using one template twice side by side is fine, as its name
      // is popped after each use.
      for (const std::string& open : including_) {
        if (open == inner) {
          Fail(source, where, "template '" + inner + "' includes itself");
          return nullptr;
        }
      }
      Error innerError;
      const json* t = resources_.LoadJson(inner, &innerError);
      if (!t) {
        Fail(source, where, "template '" + inner + "': " + innerError.Message());
        return nullptr;
      }
      // Faults inside the inner template name the chain that led there.
      including_.push_back(inner);
      // The inner template creates the object, and the fields, components and children of `j` are
      // then applied on top of it. childDepth is passed on, not restarted, so includes cannot
      // reset the limit on children.
      object = Build(*t, std::string(source) + " > " + inner, parent, "object", depth + 1, childDepth);
      including_.pop_back();
      if (!object) return nullptr;
    } else {
      std::string name = "Object";
      if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else Fail(source, where, "field 'name': expected a string");
      }
      object = &scene_.CreateObject(name, parent);
      // Only objects created here are recorded. One that came from a template was already recorded
      // by the inner Build call.
      built_.push_back(object->Handle());
    }
    const std::string here = where + " '" + object->Name() + "'";
    Fields fields(j, here);
    // Starts from the object's current values, so a field that is not given writes back what the
    // template set. If the template sets the tag "Cube" and `j` gives only a position, the tag
    // stays "Cube".
    std::string name = object->Name(), tag = object->Tag();
    bool active = object->ActiveSelf();
    glm::vec3 position = object->LocalPosition();
    glm::vec3 scale = object->LocalScale();
    fields.Get("name", name);
    fields.Get("tag", tag);
    fields.Get("active", active);
    fields.Get("position", position);
    if (fields.Has("rotation")) {
      // Read back only when given (most templates turn nothing): a field of
      // the wrong type keeps the angles as they are.
      glm::vec3 rotation = object->LocalEulerAngles();
      fields.Get("rotation", rotation);
      object->SetLocalEulerAngles(rotation);
    }
    // A single number scales evenly: 2 becomes (2, 2, 2).
    if (const json* s = fields.Raw("scale"); s && s->is_number()) {
      scale = glm::vec3(s->get<float>());
    } else {
      fields.Get("scale", scale);
    }
    object->SetName(name);
    object->SetTag(tag);
    object->SetActive(active);
    object->SetLocalPosition(position);
    object->SetLocalScale(scale);
    // These messages already hold both place and fault, so the last part is left empty.
    for (const std::string& e : fields.Errors()) Fail(source, e, "");

    if (auto comps = j.find("components"); comps != j.end()) {
      if (!comps->is_array()) {
        Fail(source, here, "field 'components': expected a list");
      } else {
        // Added after any components from the included template; this does not look for an
        // existing one of the same type to change.
        for (size_t i = 0; i < comps->size(); ++i) AddComponent((*comps)[i], source, *object, here, i);
      }
    }
    if (auto children = j.find("children"); children != j.end()) {
      if (!children->is_array()) {
        Fail(source, here, "field 'children': expected a list");
      } else {
        // A child that fails does not stop its siblings, so their faults are reported in the same
        // run. The exception is the depth limit: at childDepth 32 the first child is refused at 33
        // and the loop ends.
        for (const json& child : *children) {
          if (!Build(child, source, object, here + " child", depth, childDepth + 1) &&
              childDepth + 1 > kMaxChildDepth) {
            break;  // one report for a runaway nest, not one per sibling
          }
        }
      }
    }
    // A non-null result does not mean success. Faults in fields, components or children still
    // return the object, so callers must also check Ok().
    return object;
  }

  // Resolves object references: "/path" from `top` (or the scene roots when
  // top is null), other paths from the component's object, "." the object itself.
  void ResolveRefs(Object* top) {
    // Runs after the whole tree is built, since a reference may name an object that comes later in
    // the file. With a `top`, "/Door/Handle" is looked up as "Door/Handle" from the top of this
    // copy, and "/" alone is the top itself.
    for (PendingRef& p : refs_) {
      Object* owner = scene_.Resolve(p.owner);
      Object* target = nullptr;
      const std::string& path = p.ref.path;
      if (path == ".") {
        target = owner;
      } else if (!path.empty() && path[0] == '/') {
        const std::string_view rest = std::string_view(path).substr(1);
        if (top) target = rest.empty() ? top : top->FindPath(rest);
        else target = scene_.FindPath(rest);
      } else if (owner) {
        target = owner->FindPath(path);
      }
      if (!target) {
        Fail(p.source, p.where + ", field '" + p.ref.field + "'", "no object at path '" + path + "'");
        continue;
      }
      // Written long after Load has returned, so the component must still be at the same address
      // and the list must still have an entry at listIndex.
      if (p.ref.single) *p.ref.single = target->Handle();
      if (p.ref.list) (*p.ref.list)[p.ref.listIndex] = target->Handle();
    }
  }

  // Removes everything built so far (after a failure).
  void Discard() {
    // Handles are kept instead of pointers because removing an object may take others with it. A
    // handle that no longer resolves is skipped.
    for (ObjectHandle h : built_) {
      if (Object* o = scene_.Resolve(h)) scene_.Remove(*o);
    }
  }

  // Marks the template being built, so one that includes itself is caught.
  void Including(std::string path) { including_.push_back(std::move(path)); }
  bool Ok() const { return errors_.empty(); }
  const Error& FirstError() const { return errors_.front(); }
  const std::vector<Error>& Errors() const { return errors_; }

 private:
  struct PendingRef {
    Fields::PendingRef ref;
    ObjectHandle owner;
    // A copy, not a view: for included templates Build passes a temporary string as the source,
    // which is gone by the time references are resolved.
    std::string source;
    std::string where;
  };

  void AddComponent(const json& c, std::string_view source, Object& object, const std::string& where, size_t index) {
    std::string at = where + ", component " + std::to_string(index + 1);
    // Anything that is not an object gets c.end(), so the test below covers both a wrong kind of
    // value and a missing type.
    const auto typeField = c.is_object() ? c.find("type") : c.end();
    if (typeField == c.end() || !typeField->is_string()) {
      Fail(source, at, "expected { \"type\": \"<component>\", ... }");
      return;
    }
    const std::string& type = typeField->get_ref<const std::string&>();
    std::unique_ptr<Component> component = Registry().Create(type);
    if (!component) {
      Fail(source, at, "unknown component type '" + type + "'");
      return;
    }
    at += " (";
    at += type;
    at += ')';
    Fields fields(c, at, &resources_);
    // Load runs before the component is attached to the object. A component with faulty fields is
    // still attached, and the recorded errors make the whole build fail later.
    component->Load(fields);
    for (const std::string& e : fields.Errors()) Fail(source, e, "");
    for (Fields::PendingRef& r : fields.PendingRefs()) {
      refs_.push_back(PendingRef{std::move(r), object.Handle(), std::string(source), at});
    }
    object.AddComponent(std::move(component), type);
  }

  // Only records the fault. InstantiateJson and LoadScene log the full list once the build has
  // ended.
  void Fail(std::string_view source, std::string where, std::string what) {
    errors_.push_back(Error{std::string(source), std::move(where), std::move(what)});
  }

  Resources& resources_;
  Scene& scene_;
  std::vector<Error> errors_;
  std::vector<PendingRef> refs_;
  std::vector<ObjectHandle> built_;
  std::vector<std::string> including_;  // templates being expanded, outermost first
};

}  // namespace

Resources::Resources(std::string root) : root_(std::move(root)) {}

// Sets `file` only on success. The caller's extension list must end with a null pointer.
bool Resources::ResolveFile(std::string_view path, const char* const* extensions, std::string& file, Error* error,
                            bool log) const {
  if (!SafeResourcePath(path)) {
    Fill(error, std::string(path), "", "not a resource path (use 'Folder/Name', no '..')", log);
    return false;
  }
  for (const char* const* ext = extensions; *ext; ++ext) {
    const std::string candidate = root_ + "/" + std::string(path) + *ext;
    std::error_code ec;
    // The error_code overload does not throw, so a candidate that cannot be examined counts as
    // absent. Folders do not match either.
    if (std::filesystem::is_regular_file(candidate, ec)) {
      file = candidate;
      return true;
    }
  }
  Fill(error, std::string(path), "", "no such resource under " + root_, log);
  return false;
}

// Text is not cached; each call reads the file again.
bool Resources::LoadText(std::string_view path, std::string& out, Error* error) const {
  std::string file;
  if (!ResolveFile(path, kTextExtensions, file, error)) return false;
  std::string why;
  if (!ReadFile(file, kMaxResourceBytes, out, &why)) {
    Fill(error, std::string(path), "", file + " " + why);
    return false;
  }
  return true;
}

// Says only that the resource is cached or its file exists. LoadJson can still fail on its
// content.
bool Resources::HasJson(std::string_view path) const {
  if (json_.find(path) != json_.end()) return true;
  if (!SafeResourcePath(path)) return false;
  for (const char* const* ext = kJsonExtensions; *ext; ++ext) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(root_ + "/" + std::string(path) + *ext, ec)) return true;
  }
  return false;
}

const json* Resources::LoadJson(std::string_view path, Error* error) { return ReadJson(path, error, true); }

bool Resources::Preload(std::string_view path) { return ReadJson(path, nullptr, false) != nullptr; }

// Shared by LoadJson and Preload, which differ only in reporting. Failures are not cached, so a
// later call tries the file again.
const json* Resources::ReadJson(std::string_view path, Error* error, bool log) {
  if (auto it = json_.find(path); it != json_.end()) return &it->second;
  std::string file, text, why;
  if (!ResolveFile(path, kJsonExtensions, file, error, log)) return nullptr;
  if (!ReadFile(file, kMaxResourceBytes, text, &why)) {
    Fill(error, std::string(path), "", file + " " + why, log);
    return nullptr;
  }
  JsonChecker checker;
  // A first pass that builds nothing, so nesting is bounded before any tree is made. Both passes
  // must accept the same syntax, comments included.
  if (!json::sax_parse(text, &checker, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true)) {
    Fill(error, std::string(path), checker.where, checker.what.empty() ? "malformed JSON" : checker.what, log);
    return nullptr;
  }
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (parsed.is_discarded()) {
    Fill(error, std::string(path), "", "malformed JSON", log);
    return nullptr;
  }
  // Map entries do not move when others are added, so this pointer stays valid while Build loads
  // inner templates and still reads the outer one. ClearCache ends its life, so do not keep it
  // across that call.
  return &json_.emplace(std::string(path), std::move(parsed)).first->second;
}

Object* Resources::Instantiate(Scene& scene, std::string_view path, Object* parent, Error* error) {
  const json* j = LoadJson(path, error);
  if (!j) return nullptr;
  return InstantiateJson(scene, *j, path, parent, error);
}

Object* Resources::InstantiateJson(Scene& scene, const json& object, std::string_view source, Object* parent,
                                   Error* error) {
  Builder builder(*this, scene);
  // Marks the source itself as open, so a template that names itself is caught at its first
  // include.
  builder.Including(std::string(source));
  Object* top = builder.Build(object, source, parent, "object", 0);
  // Skipped after a fault, as missing objects would only add misleading reference errors.
  if (builder.Ok()) builder.ResolveRefs(top);
  if (!builder.Ok() || !top) {
    for (const Error& e : builder.Errors()) LOG_ERROR("%s", e.Message().c_str());
    if (error) *error = builder.Ok() ? Error{std::string(source), "", "nothing built"} : builder.FirstError();
    builder.Discard();
    return nullptr;
  }
  // Comes last, so components awake with the whole tree built and their references set, and a
  // failed build is discarded without being awakened.
  top->AwakeAll();
  return top;
}

bool Resources::LoadScene(Scene& scene, int buildIndex, Error* error) {
  const json* list = LoadJson("Scene/BuildList", error);
  if (!list) return false;
  // The order matters: the list is indexed only after its type and the range are checked. With 3
  // scenes, indexes 0 to 2 pass.
  if (!list->is_array() || buildIndex < 0 || buildIndex >= static_cast<int>(list->size()) ||
      !(*list)[buildIndex].is_string()) {
    Fill(error, "Scene/BuildList", "index " + std::to_string(buildIndex), "no scene with this build index");
    return false;
  }
  const std::string path = (*list)[buildIndex].get<std::string>();
  const json* j = LoadJson(path, error);
  if (!j) return false;
  // contains() must come before the lookup, because operator[] on a const json requires the key to
  // exist.
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
    Fill(error, path, "", "expected { \"objects\": [ ... ] }");
    return false;
  }
  // Up to here a failure leaves the current scene untouched. From here on the old objects are
  // gone, and a fault in the new ones does not bring them back.
  scene.Clear();
  // One builder serves all root objects, so faults from the whole file are gathered together and
  // references can reach from one root to another.
  Builder builder(*this, scene);
  std::vector<Object*> roots;
  for (const json& o : (*j)["objects"]) {
    if (Object* r = builder.Build(o, path, nullptr, "object", 0)) roots.push_back(r);
  }
  // A null top makes "/path" start at the scene roots.
  if (builder.Ok()) builder.ResolveRefs(nullptr);
  if (!builder.Ok()) {
    for (const Error& e : builder.Errors()) LOG_ERROR("%s", e.Message().c_str());
    if (error) *error = builder.FirstError();
    builder.Discard();
    return false;
  }
  // Waits until all roots are built and linked, so no object awakes while a later root is still
  // missing.
  for (Object* r : roots) r->AwakeAll();
  return true;
}

}  // namespace engine
