// Game controller rumble through SDL's game controller API.
#include <SDL.h>

#include "engine/log.h"
#include "engine/window.h"

namespace {
// Takes over a handle that the finder below has already opened; the destructor closes it, so that
// open gets its matching close.
class ControllerRumble final : public RumbleDevice {
 public:
  explicit ControllerRumble(SDL_GameController* controller) : controller_(controller) {}
  ~ControllerRumble() override { SDL_GameControllerClose(controller_); }

  bool Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) override {
    // An unplugged controller gives false while its handle stays open until this object is
    // destroyed.
    if (!SDL_GameControllerGetAttached(controller_)) return false;
    SDL_GameControllerRumble(controller_, low, high, milliseconds);
    // True means the controller was attached, not that the motors ran, as SDL's own result is
    // dropped.
    return true;
  }
  std::string name() const override {
    const char* n = SDL_GameControllerName(controller_);
    return n ? n : "game controller";
  }

 private:
  SDL_GameController* controller_;
};
}  // namespace

RumbleDeviceFinder GameControllerRumble() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning(Str("Haptics: SDL cannot start game controllers (", SDL_GetError(), ")"));
    return {};
  }
  // Each call scans the devices again, so the answer follows what is plugged in at that moment.
  return []() -> std::unique_ptr<RumbleDevice> {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* controller = SDL_GameControllerOpen(i);
      if (!controller) continue;
      if (SDL_GameControllerHasRumble(controller)) return std::make_unique<ControllerRumble>(controller);
      // No object takes over a controller without rumble, so it is closed here.
      SDL_GameControllerClose(controller);
    }
    return nullptr;
  };
}
