// SkinCarousel: the 3D item selector of the skin shop (a platform component).
//
// MINIMAL STAND-IN until the real carousel is built: it keeps the item list
// (read from the scene), the item at the front and the open/closed toggle,
// and reports focus, unlock and choice with the item's index through the
// callbacks its user installs. It draws nothing and takes no input; Next and
// Previous bring the neighbouring item to the front.
//
// Template fields: "items": [ { "value": price, "locked": bool,
//   "speedLevel": n, "abilityLevel": n, "abilityType": n } ].
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

struct SkinItem {
  int value = 0;          // price in coins
  bool locked = false;
  int speedLevel = 0;
  int abilityLevel = 0;
  int abilityType = 0;    // 0 stops time, other values slow it
  ObjectHandle object;    // the item's figure in the carousel, if any
};

class SkinCarousel : public Component {
 public:
  SkinCarousel() { SetUpdates(false); }

  std::vector<SkinItem> items;
  int current = 0;    // index of the item at the front
  bool open = false;

  // Reports, with the item's index (installed by the game).
  std::function<void(int)> onFocus;
  std::function<void(int)> onUnlock;
  std::function<void(int)> onChoice;
  std::function<void(ObjectHandle)> onItemClicked;

  const SkinItem* CurrentItem() const;
  void SetLocked(int index, bool locked);
  // Opens (reporting the front item's focus) or closes.
  void Toggle();
  // Reports the choice of the front item when it is unlocked.
  void SelectCurrent();
  // Unlocks the item and reports it.
  void Purchase(int index);
  // The click-on-item notification.
  void ClickItem(ObjectHandle object);
  // Brings the next / previous item to the front and reports its focus.
  void Next();
  void Previous();

  void Load(Fields& fields) override;

 private:
  void Focus(int index);
};

}  // namespace engine
