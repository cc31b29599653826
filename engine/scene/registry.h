// ComponentRegistry: component types by name, and their named operations.
//
// Templates and scene files name components by type ("MeshRenderer",
// "Menu"); the registry creates them. Buttons and animation events call
// operations by name ("Play", "OnStep"); a type lists
// the operations that may be called that way.
//
// Not here: reflection of fields (a component reads its own in Load).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/component.h"

namespace engine {

class Object;

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, std::function<void(Component&)>, std::less<>> operations;

  // Adds an operation callable by name: `type.Operation("Play", &Menu::Play)`.
  template <class T>
  ComponentType& Operation(std::string opName, void (T::*method)()) {
    operations[std::move(opName)] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
    return *this;
  }
};

class ComponentRegistry {
 public:
  // Registers T under `name` (a repeated name replaces the earlier type).
  template <class T>
  ComponentType& Register(std::string name) {
    ComponentType& type = types_[name];
    type.name = name;
    type.create = []() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      c->hearsTriggers_ = kHearsTriggers<T>;
      c->exactType_ = ComponentTypeKey<T>();
      return c;
    };
    byType_[std::type_index(typeid(T))] = name;
    return type;
  }
  const ComponentType* Find(std::string_view name) const;
  // The registered name of a component's dynamic type, or empty.
  std::string NameOf(const Component& c) const;
  // A new component of that type, or null if the name is unknown.
  std::unique_ptr<Component> Create(std::string_view name) const;
  // Calls `op` on the component of type `typeName` on `object`. Logs and
  // returns false when the component or operation is missing.
  bool Invoke(Object& object, std::string_view typeName, std::string_view op) const;
  // Calls `op` on the first component of `object` that has it.
  bool Invoke(Object& object, std::string_view op) const;

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
  std::map<std::type_index, std::string> byType_;
};

// The registry that templates and scene files use. One per program: component
// types are code, not data, so sharing them between scenes is safe.
ComponentRegistry& Registry();

}  // namespace engine
