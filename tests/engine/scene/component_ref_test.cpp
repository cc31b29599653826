// ComponentRef: a held component resolves while its object lives, and to
// null however the object goes, even when a new object reuses its slot.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/component_ref.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace {

using engine::ComponentRef;
using engine::Object;
using engine::Scene;

class Marker : public engine::Component {};

constexpr float kFrame = 1.0f / 60.0f;

TEST(ComponentRefTest, ResolvesToNullOnceItsObjectIsGone) {
  struct Case {
    const char* name;
    std::function<void(Scene&, Object& root, Object& holder)> end;
  };
  const Case cases[] = {
      {"object removed", [](Scene& s, Object&, Object& holder) { s.Remove(holder); }},
      {"parent removed", [](Scene& s, Object& root, Object&) { s.Remove(root); }},
      {"scene cleared", [](Scene& s, Object&, Object&) { s.Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Object& root = scene.CreateObject("Root");
    Object& holder = scene.CreateObject("Holder", &root);
    Marker& marker = holder.AddComponent<Marker>();
    const ComponentRef<Marker> ref(&marker);
    scene.Frame(kFrame);
    ASSERT_EQ(scene.Resolve(ref), &marker);

    c.end(scene, root, holder);
    scene.Frame(kFrame);
    EXPECT_EQ(scene.Resolve(ref), nullptr);
    EXPECT_FALSE(ref.Empty());

    // New objects take the freed slots; the old reference still names none of them.
    for (int i = 0; i < 4; ++i) scene.CreateObject("Next").AddComponent<Marker>();
    scene.Frame(kFrame);
    EXPECT_EQ(scene.Resolve(ref), nullptr);
  }
}

TEST(ComponentRefTest, EmptyAndResetResolveToNull) {
  Scene scene;
  Marker& marker = scene.CreateObject("Holder").AddComponent<Marker>();
  ComponentRef<Marker> ref;
  EXPECT_TRUE(ref.Empty());
  EXPECT_EQ(scene.Resolve(ref), nullptr);

  ref = &marker;
  EXPECT_FALSE(ref.Empty());
  EXPECT_EQ(scene.Resolve(ref), &marker);

  ref.Reset();
  EXPECT_TRUE(ref.Empty());
  EXPECT_EQ(scene.Resolve(ref), nullptr);
}

}  // namespace
