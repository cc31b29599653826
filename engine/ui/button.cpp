/*
 * Binds a button to a named operation and checks that binding at three moments. Load checks the
 * names against the component registry, Awake checks that the target object really carries them,
 * and Click looks the target up afresh and invokes the operation. Awake only logs, so a button
 * with a bad binding still exists and its clicks return false.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

void Button::Load(Fields& fields) {
  fields.GetRef("target", target);
  fields.Get("component", component);
  fields.Get("operation", operation);
  fields.Get("interactable", interactable);
  bool enabled = Enabled();
  fields.Get("enabled", enabled);
  SetEnabled(enabled);
  fields.Get("pressedScale", pressedScale);
  fields.Get("pressedTint", pressedTint);
  fields.Get("disabledAlpha", disabledAlpha);
  // Without a component name there is no type to check the operation against; that case waits for
  // Awake, when the target is known.
  if (!component.empty()) {
    const ComponentType* type = Registry().Find(component);
    if (!type) {
      fields.Fail("component", "unknown component type '" + component + "'");
    } else if (operation.empty()) {
      fields.Fail("operation", "missing: a button bound to '" + component + "' needs an operation");
    } else if (type->operations.find(operation) == type->operations.end()) {
      fields.Fail("operation", "'" + operation + "' is not an operation of " + component);
    }
  }
}

void Button::Awake() {
  // References are resolved by now: say at once when a binding cannot work,
  // rather than at the first click.
  if (operation.empty()) return;
  // A null handle means the button's own object, whereas a set handle that resolves to nothing is
  // an error.
  Object* t = target.IsNull() ? &GetObject() : GetScene().Resolve(target);
  if (!t) {
    LOG_ERROR("button %s: its target object is missing", GetObject().Path().c_str());
    return;
  }
  if (!component.empty()) {
    bool found = false;
    for (const auto& c : t->Components()) found = found || Registry().NameOf(*c) == component;
    if (!found) {
      LOG_ERROR("button %s: target %s has no %s for %s", GetObject().Path().c_str(), t->Path().c_str(),
                component.c_str(), operation.c_str());
    }
    return;
  }
  for (const auto& c : t->Components()) {
    const ComponentType* type = Registry().Find(Registry().NameOf(*c));
    if (type && type->operations.find(operation) != type->operations.end()) return;
  }
  LOG_ERROR("button %s: no component of %s has the operation %s", GetObject().Path().c_str(), t->Path().c_str(),
            operation.c_str());
}

bool Button::Click() {
  // Counted before anything can fail, so a click whose target is gone still counts.
  ++clicks_;
  bool ok = true;
  if (!operation.empty()) {
    Object* t = target.IsNull() ? &GetObject() : GetScene().Resolve(target);
    if (!t) {
      LOG_ERROR("button %s: its target object is gone", GetObject().Path().c_str());
      ok = false;
    } else {
      ok = component.empty() ? Registry().Invoke(*t, operation) : Registry().Invoke(*t, component, operation);
    }
  }
  // Runs even when the operation failed, and does not affect the returned result.
  if (onClick) onClick();
  return ok;
}

}  // namespace engine
