// GameMain: the skin shop.
//
// From the title the shop button opens the carousel of the nine skins; for
// the skin in front the panel shows its speed and ability stars, "SLOW" or
// "STOP", and either its price with the purchase button or the OK button.
// Coins are paid before the carousel unlocks a skin; OK chooses it; Back
// returns to the title, where the runner is spawned again in the chosen skin.
#include "director/game_main.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/store/store.h"
#include "engine/ui/text.h"
#include "services/fade_manager.h"

namespace game {

void GameMain::ContSkinSelect(bool init, bool cont, bool chk) {
  (void)cont;
  if (init) {
    EnterStatus(GAME_STATUS::IS_SKIN_SELECT);
    f_PushTitleButton = false;
    SubEnableCanvas(CANVAS_NAME::IS_TITLE, false);
    SubEnableCanvas(CANVAS_NAME::IS_SKIN_SELECT, true);
    SubShowUi(Slot(UI_NAME::TEXT_SKIN_PRICE), true);
    if (engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector)) carousel->Toggle();
    if (engine::Object* runner = GetScene().Resolve(player)) {
      if (engine::Object* target = runner->FindChild("CameraTarget")) target->SetParent(nullptr, true);
    }
    SubDeleteGameDate();
    return;
  }
  if (chk && f_PushTitleButton) {
    SubEnableCanvas(CANVAS_NAME::IS_SKIN_SELECT, false);
    if (engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector)) carousel->Toggle();
    ContTitle(true, false, false);
  }
}

void GameMain::SubUpdateSkinSelectUI(int num) {
  const engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector);
  if (!carousel) return;
  const engine::CarouselItem* item = carousel->CurrentItem();
  if (!item) return;
  if (num < 0 || num >= static_cast<int>(carousel->items.size())) {
    // The carousel only reports its own items; anything else leaves the panel as it is.
    LOG_ERROR("GameCb: no skin item %d to show in the shop", num);
    return;
  }
  if (carousel->items[num].locked) {
    SubShowUi(Slot(UI_NAME::BUTTON_SKIN_OK), false);
    SubShowUi(Slot(UI_NAME::BUTTON_SKIN_PURCHASE), true);
    SubSetUiText(Slot(UI_NAME::TEXT_SKIN_PRICE), std::to_string(item->value));
  } else {
    SubShowUi(Slot(UI_NAME::BUTTON_SKIN_OK), true);
    SubShowUi(Slot(UI_NAME::BUTTON_SKIN_PURCHASE), false);
  }
  for (int i = 0; i < 5; ++i) {
    SubShowUi(Slot(UI_NAME::IMAGE_SPEED_STAR00) + i, i <= item->Number("speedLevel"));
    SubShowUi(Slot(UI_NAME::IMAGE_ABILITY_STAR00) + i, i <= item->Number("abilityLevel"));
  }
  SubPlaySound("carousel");
  const int typeSlot = Slot(UI_NAME::TEXT_ABILITY_TYPE);
  const char* kind = item->Number("abilityType") != 0 ? "SLOW" : "STOP";
  SubShowUi(typeSlot, true);
  SubSetUiText(typeSlot, kind);
  if (engine::Text* shadow = UiShadowText(typeSlot)) shadow->SetText(kind);
}

void GameMain::PushSkinSelectButton() { f_PushSkinSelectButton = true; }

void GameMain::PushBackButton() { f_PushTitleButton = true; }

void GameMain::PushSkinPurchaseButton() {
  engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector);
  if (!carousel || !carousel->CurrentItem()) return;
  const int price = carousel->CurrentItem()->value;
  if (coin < price) return;
  // The payment and the unlock (written by the carousel's report) land in
  // one transaction: a game killed in between keeps both or neither.
  const engine::Store::Batch together(GetScene().GetStore());
  coin -= price;
  GetScene().GetStore().SetInt("COIN", coin);
  SubSetUiText(Slot(UI_NAME::TEXT_COIN), std::to_string(coin));
  carousel->Purchase(carousel->current);
  SubPlaySound("purchase");
}

void GameMain::PushSkinOkButton() {
  engine::ItemCarousel* carousel = GetScene().Resolve(skinSelector);
  if (!carousel || !carousel->CurrentItem()) return;
  carousel->ClickItem(carousel->CurrentItem()->object);
  carousel->SelectCurrent();
  SubPlaySound("choose");
}

void GameMain::PushConfirmationButton() {
  if (engine::Object* root = GetScene().Resolve(skinSelecter)) GetScene().Remove(*root);
  FadeManager::FadeOut(GetScene(), 0);
}

}  // namespace game
