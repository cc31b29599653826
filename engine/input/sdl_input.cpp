/*
 * Translates one SDL event into changes on Input and returns what concerns the window: quit, focus
 * or resize. Mouse and finger positions pass through the mapping first. The followed finger is
 * remembered in the caller's touch state, which must therefore persist from one call to the next;
 * each loss of focus clears it along with all held sources.
 */
#include "engine/input/sdl_input.h"

#include "engine/input/input.h"

namespace engine {

SdlEventResult ApplySdlEvent(const SDL_Event& event, glm::vec2 windowSize, SdlTouchState& touch, Input& input,
                             const PointerMapping& mapping) {
  SdlEventResult result;
  switch (event.type) {
    case SDL_QUIT:
      result.quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: result.quit = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: result.focus = 1; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          result.focus = -1;
          input.ReleaseAll();
          // Without this, a finger whose release never arrives would block every later touch as a
          // second finger. Its own late motion or release is now ignored.
          touch.fingerDown = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: result.resized = true; break;
#ifdef __EMSCRIPTEN__
        // A page's tab going out of sight is the browser's going away.
        case SDL_WINDOWEVENT_HIDDEN:
          result.focus = -1;
          input.ReleaseAll();
          touch.fingerDown = false;
          break;
        case SDL_WINDOWEVENT_SHOWN: result.focus = 1; break;
#endif
        default: break;
      }
      break;
    // A phone sends these instead of window focus when the app goes away.
    case SDL_APP_WILLENTERBACKGROUND:
      result.focus = -1;
      input.ReleaseAll();
      touch.fingerDown = false;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      result.focus = 1;
      break;
    case SDL_MOUSEMOTION:
      // SDL can also report a touch as mouse events; taking those would feed the same finger in
      // twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input.SetPointerPosition(mapping.Apply({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      input.SetPointerPosition(mapping.Apply({static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
      input.SetPointer(PointerSource::Mouse, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      // The reverse case: touch events that SDL made from the mouse.
      if (f.touchId == SDL_MOUSE_TOUCHID) break;
      if (event.type == SDL_FINGERDOWN) {
        if (touch.fingerDown) break;  // a second finger
        touch.fingerDown = true;
        touch.finger = f.fingerId;
      } else if (!touch.fingerDown || f.fingerId != touch.finger) {
        break;
      }
      // Finger coordinates are fractions of the window: x 0.5 in a window 800 wide becomes 400
      // before mapping.
      input.SetPointerPosition(mapping.Apply({f.x * windowSize.x, f.y * windowSize.y}));
      if (event.type == SDL_FINGERDOWN) input.SetPointer(PointerSource::Touch, true);
      if (event.type == SDL_FINGERUP) {
        input.SetPointer(PointerSource::Touch, false);
        touch.fingerDown = false;
      }
      break;
    }
    case SDL_KEYDOWN:
      // Repeats of a held key are not new presses, so after ReleaseAll they cannot push the space
      // bar's pointer down again.
      if (event.key.repeat != 0) break;
      input.PressKey(static_cast<int>(event.key.keysym.sym));
      if (event.key.keysym.sym == SDLK_SPACE) input.SetPointer(PointerSource::SpaceBar, true);
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_SPACE) input.SetPointer(PointerSource::SpaceBar, false);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace engine
