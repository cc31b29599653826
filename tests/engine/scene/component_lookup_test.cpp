// GetComponent's quick answers (by the component's exact type) must be the
// answers dynamic_cast gives, however the component was made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Scene;

struct Base : Component {};
struct Derived final : Base {};
struct Leaf final : Component {};
struct Open : Component {};  // not final: may have subclasses elsewhere
struct OpenChild final : Open {};

enum class Made { Template, Registry, Handed };  // AddComponent<T>, the registry, a made pointer

template <class T>
Component& Add(Object& o, Made how) {
  switch (how) {
    case Made::Template: return o.AddComponent<T>();
    case Made::Registry: {
      engine::ComponentRegistry registry;
      registry.Register<T>("T");
      return o.AddComponent(registry.Create("T"), "T");
    }
    case Made::Handed: return o.AddComponent(std::make_unique<T>(), "T");
  }
  return o.AddComponent<T>();
}

TEST(ComponentLookup, EveryWayOfMakingFindsWhatDynamicCastFinds) {
  for (const Made how : {Made::Template, Made::Registry, Made::Handed}) {
    SCOPED_TRACE(static_cast<int>(how));
    Scene scene;
    Object& o = scene.CreateObject("o");
    Component& open = Add<Open>(o, how);
    Component& child = Add<OpenChild>(o, how);
    Component& derived = Add<Derived>(o, how);
    Component& leaf = Add<Leaf>(o, how);

    // Exact final types, the first of several candidates, bases through a
    // subclass, const lookups.
    EXPECT_EQ(o.GetComponent<Leaf>(), &leaf);
    EXPECT_EQ(o.GetComponent<Derived>(), &derived);
    EXPECT_EQ(o.GetComponent<Base>(), &derived);
    EXPECT_EQ(o.GetComponent<Open>(), &open) << "the first Open, before its subclass";
    EXPECT_EQ(o.GetComponent<OpenChild>(), &child);
    EXPECT_EQ(o.GetComponent<const Leaf>(), &leaf);
    EXPECT_EQ(o.GetComponent<const Base>(), &derived);

    // Types the object does not hold.
    Object& bare = scene.CreateObject("bare");
    Add<Open>(bare, how);
    EXPECT_EQ(bare.GetComponent<Leaf>(), nullptr);
    EXPECT_EQ(bare.GetComponent<Derived>(), nullptr);
    EXPECT_EQ(bare.GetComponent<Base>(), nullptr);
    EXPECT_EQ(bare.GetComponent<OpenChild>(), nullptr) << "a base is not its subclass";
    EXPECT_EQ(bare.GetComponent<const Leaf>(), nullptr);

    // Down the tree, bases and exact types alike.
    Object& kid = scene.CreateObject("kid", &bare);
    Add<Derived>(kid, how);
    Add<OpenChild>(kid, how);
    std::vector<Base*> bases;
    bare.GetComponentsInChildren(bases);
    EXPECT_EQ(bases.size(), 1u);
    std::vector<Open*> opens;
    bare.GetComponentsInChildren(opens);
    EXPECT_EQ(opens.size(), 2u) << "bare's Open and kid's OpenChild";
    std::vector<Derived*> exact;
    o.GetComponentsInChildren(exact);
    EXPECT_EQ(exact.size(), 1u);
  }
}

}  // namespace
