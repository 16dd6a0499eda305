#include "engine/render.h"

namespace {
// Builds every frame (culling, sorting, effects, overlays) like the real renderer and draws
// nothing, so headless runs exercise the same code paths.
class NullRenderer final : public RenderService {
 public:
  explicit NullRenderer(const NullRendererConfig& config) {
    Engine::Require().input().SetScreenSize(config.width, config.height, config.dpi);
  }

 protected:
  void Submit(const RenderFrame& /*frame*/) override {}
};
}  // namespace

std::unique_ptr<RenderService> CreateNullRenderer(const NullRendererConfig& config) {
  return std::make_unique<NullRenderer>(config);
}
