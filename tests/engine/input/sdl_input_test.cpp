// SDL events into Input: mouse, touch, space bar, keys, focus and quit.
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/sdl_input.h"

namespace {

// SDL_Event is a union, so only the member that matches the type may be filled: motion for
// SDL_MOUSEMOTION, button for presses and releases. Passing SDL_TOUCH_MOUSEID as which marks a
// mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, not pixels. The default device differs
// from SDL_MOUSE_TOUCHID, which marks touches that SDL made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = device;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// Focus changes and closing share the one type SDL_WINDOWEVENT; the kind is told apart by
// window.event.
SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

TEST(SdlInputTest, EventsBecomePointerKeysFocusAndQuit) {
  struct Expect {
    bool down, held, up;
    glm::vec2 position;
    // Keys whose press must show in the checked frame. An empty list means that neither space nor
    // S may show one.
    std::vector<int> keys;
    bool quit = false;
    // 1 is focus gained, -1 focus lost and 0 no change.
    int focus = 0;
  };
  struct Case {
    const char* name;
    std::vector<SDL_Event> earlier;  // events of the frame before
    std::vector<SDL_Event> events;   // events of the frame checked
    Expect expect;
  };
  // Finger fractions are scaled by this size: (0.5, 0.25) becomes (0.5 * 540, 0.25 * 960) = (270,
  // 240).
  const glm::vec2 window(540.0f, 960.0f);
  // Where an event is to be ignored with nothing before it, the expected position {0, 0} shows
  // that its coordinates were not taken over either. The right button at (10, 20) is such a case.
  const Case cases[] = {
      {"left button goes down", {}, {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}, {true, true, false, {10, 20}, {}}},
      {"left button held", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}, {Mouse(SDL_MOUSEMOTION, 30, 40)},
       {false, true, false, {30, 40}, {}}},
      {"left button goes up", {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20)}, {Mouse(SDL_MOUSEBUTTONUP, 12, 22)},
       {false, false, true, {12, 22}, {}}},
      {"click inside one frame", {}, {Mouse(SDL_MOUSEBUTTONDOWN, 5, 6), Mouse(SDL_MOUSEBUTTONUP, 5, 6)},
       {true, false, true, {5, 6}, {}}},
      {"right button is not the pointer", {}, {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT)},
       {false, false, false, {0, 0}, {}}},
      {"mouse made up from a touch is dropped", {},
       {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}, {false, false, false, {0, 0}, {}}},
      {"first finger, in window pixels", {}, {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)},
       {true, true, false, {270, 240}, {}}},
      {"first finger moves", {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}, {Finger(SDL_FINGERMOTION, 7, 0.1f, 0.5f)},
       {false, true, false, {54, 480}, {}}},
      {"second finger ignored while the first is down",
       {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)},
       {Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), Finger(SDL_FINGERUP, 8, 0.8f, 0.8f)},
       {false, true, false, {270, 240}, {}}},
      {"first finger lifts", {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}, {Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
       {false, false, true, {270, 480}, {}}},
      {"touch made up from the mouse is dropped", {}, {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)},
       {false, false, false, {0, 0}, {}}},
      {"space bar holds like a finger", {}, {Key(SDL_KEYDOWN, SDLK_SPACE)},
       {true, true, false, {0, 0}, {SDLK_SPACE}}},
      {"space bar auto-repeat is no new press", {Key(SDL_KEYDOWN, SDLK_SPACE)}, {Key(SDL_KEYDOWN, SDLK_SPACE, 1)},
       {false, true, false, {0, 0}, {}}},
      {"space bar released", {Key(SDL_KEYDOWN, SDLK_SPACE)}, {Key(SDL_KEYUP, SDLK_SPACE)},
       {false, false, true, {0, 0}, {}}},
      {"mouse and space together: up only when both are", {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), Key(SDL_KEYDOWN, SDLK_SPACE)},
       {Mouse(SDL_MOUSEBUTTONUP, 1, 1)}, {false, true, false, {1, 1}, {}}},
      {"the S key is 115", {}, {Key(SDL_KEYDOWN, SDLK_s)}, {false, false, false, {0, 0}, {115}}},
      {"focus lost releases the pointer", {Mouse(SDL_MOUSEBUTTONDOWN, 3, 4)},
       {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {false, false, true, {3, 4}, {}, false, -1}},
      {"focus gained", {}, {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {false, false, false, {0, 0}, {}, false, 1}},
      {"window closed", {}, {Window(SDL_WINDOWEVENT_CLOSE)}, {false, false, false, {0, 0}, {}, true}},
      {"quit", {}, {Quit()}, {false, false, false, {0, 0}, {}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Input and the touch state are new for each case, so a button or finger left down by one case
    // cannot reach the next.
    engine::Input input;
    engine::SdlTouchState touch;
    input.BeginFrame();
    for (const SDL_Event& e : c.earlier) engine::ApplySdlEvent(e, window, touch, input);
    // Ends the earlier frame: its edges go, while held sources, the leading finger and the
    // position stay. That is why "left button held" expects held without down.
    input.BeginFrame();
    engine::SdlEventResult all;
    for (const SDL_Event& e : c.events) {
      const engine::SdlEventResult r = engine::ApplySdlEvent(e, window, touch, input);
      // Each call reports on its own event only, so the results are gathered over the frame: one
      // quit is enough, and the last focus change wins over events that report 0.
      all.quit = all.quit || r.quit;
      if (r.focus != 0) all.focus = r.focus;
    }
    EXPECT_EQ(input.GetPointerDown(), c.expect.down);
    EXPECT_EQ(input.GetPointer(), c.expect.held);
    EXPECT_EQ(input.GetPointerUp(), c.expect.up);
    EXPECT_EQ(input.PointerPosition(), c.expect.position);
    for (int key : c.expect.keys) EXPECT_TRUE(input.GetKeyDown(key)) << key;
    // This runs only for cases that expect no key; a case that lists keys does not check that the
    // others are silent.
    if (c.expect.keys.empty()) {
      EXPECT_FALSE(input.GetKeyDown(SDLK_SPACE));
      EXPECT_FALSE(input.GetKeyDown(SDLK_s));
    }
    EXPECT_EQ(all.quit, c.expect.quit);
    EXPECT_EQ(all.focus, c.expect.focus);
  }
}

// The touch state follows one finger at a time. Lifting finger 1 must free that place, or finger
// 2, which has another id, would be ignored like the second finger in the table above.
TEST(SdlInputTest, AfterTheFirstFingerLiftsTheNextOneLeads) {
  engine::Input input;
  engine::SdlTouchState touch;
  const glm::vec2 window(100.0f, 200.0f);
  engine::ApplySdlEvent(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), window, touch, input);
  engine::ApplySdlEvent(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f), window, touch, input);
  // Drops the down edge left by finger 1. Without this step GetPointerDown would be true below
  // even if finger 2 were ignored.
  input.BeginFrame();
  engine::ApplySdlEvent(Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f), window, touch, input);
  EXPECT_TRUE(input.GetPointerDown());
  // Half of 100 by 200. Finger 1 was at (10, 20), so a position left over from it would fail here.
  EXPECT_EQ(input.PointerPosition(), glm::vec2(50.0f, 100.0f));
}

}  // namespace
