/*
 * Looks up component types by name, creates components from them and calls their named operations.
 * Both Invoke overloads go from a live component to its name through NameOf and on to its
 * operations through Find, so a component whose class was never registered is passed over.
 */
#include "engine/scene/registry.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace engine {

// Built on first use, so registration during static initialization finds it ready.
ComponentRegistry& Registry() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
  // typeid gives the exact dynamic class: a class derived from a registered one needs its own
  // registration.
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? std::string() : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  const ComponentType* type = Find(name);
  return type ? type->create() : nullptr;
}

bool ComponentRegistry::Invoke(Object& object, std::string_view typeName, std::string_view op) const {
  const ComponentType* type = Find(typeName);
  Component* c = nullptr;
  // Only the first component of this type is called, even if the object holds several.
  for (const auto& candidate : object.Components()) {
    if (NameOf(*candidate) == typeName) {
      c = candidate.get();
      break;
    }
  }
  if (!type || !c) {
    LOG_ERROR("%s: no component %.*s for operation %.*s", object.Path().c_str(), static_cast<int>(typeName.size()),
              typeName.data(), static_cast<int>(op.size()), op.data());
    return false;
  }
  auto it = type->operations.find(op);
  if (it == type->operations.end()) {
    LOG_ERROR("%s: %.*s has no operation %.*s", object.Path().c_str(), static_cast<int>(typeName.size()),
              typeName.data(), static_cast<int>(op.size()), op.data());
    return false;
  }
  it->second(*c);
  return true;
}

bool ComponentRegistry::Invoke(Object& object, std::string_view op) const {
  for (const auto& c : object.Components()) {
    const ComponentType* type = Find(NameOf(*c));
    if (!type) continue;
    auto it = type->operations.find(op);
    // A component without the operation does not end the search; the first one that has it does.
    if (it == type->operations.end()) continue;
    it->second(*c);
    return true;
  }
  LOG_ERROR("%s: no component has operation %.*s", object.Path().c_str(), static_cast<int>(op.size()), op.data());
  return false;
}

}  // namespace engine
