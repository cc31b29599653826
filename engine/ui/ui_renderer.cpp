// Placeholder until the UI toolkit draws: nothing is drawn.
#include "engine/ui/ui_renderer.h"

namespace engine {

struct UiRenderer::Impl {};

UiRenderer::UiRenderer() = default;
UiRenderer::~UiRenderer() = default;
bool UiRenderer::Init(const std::string&, std::string*) { return true; }
void UiRenderer::Draw(Scene&, glm::ivec2) {}
int UiRenderer::DrawCalls() const { return 0; }

}  // namespace engine
