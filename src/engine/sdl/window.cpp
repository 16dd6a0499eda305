#include <SDL.h>

#include "engine/log.h"
#include "engine/window.h"

namespace {
class SdlWindowService final : public EngineService {
 public:
  explicit SdlWindowService(SDL_Window* window) : window_(window) {}
  ~SdlWindowService() override {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void BeginFrame() override {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) Engine::Require().RequestQuit();
  }

 private:
  SDL_Window* window_;
};
}  // namespace

std::unique_ptr<EngineService> CreateWindowService(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError(Str("Window: SDL cannot start video: ", SDL_GetError()));
    return nullptr;
  }
  SDL_Window* w = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    LogError(Str("Window: SDL cannot open a window: ", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlWindowService>(w);
}
