// Game controllers through SDL's game controller API: sticks, triggers and buttons into the
// engine's input, hot-plugging, and rumble on the same open controllers.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "engine/window.h"

namespace {
// Joystick and controller events; the window leaves this range to the gamepads.
constexpr Uint32 kFirstEvent = SDL_JOYAXISMOTION;
constexpr Uint32 kLastEvent = SDL_FINGERDOWN - 1;

std::string NameOf(SDL_GameController* controller) {
  const char* n = SDL_GameControllerName(controller);
  return n ? n : "game controller";
}

SDL_JoystickID InstanceOf(SDL_GameController* controller) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

// Rumble on a controller the gamepad service holds open, looked up by its instance each time, so
// a controller pulled out (and closed) reads as gone instead of leaving a dangling handle.
class ControllerRumble final : public RumbleDevice {
 public:
  ControllerRumble(SDL_JoystickID id, std::string name) : id_(id), name_(std::move(name)) {}

  bool Rumble(uint16_t low, uint16_t high, uint32_t milliseconds) override {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(id_);
    if (!controller || !SDL_GameControllerGetAttached(controller)) return false;
    SDL_GameControllerRumble(controller, low, high, milliseconds);
    return true;
  }
  std::string name() const override { return name_; }

 private:
  SDL_JoystickID id_;
  std::string name_;
};

class SdlGamepads final : public GamepadService {
 public:
  ~SdlGamepads() override {
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // Controllers present at start-up arrive as "added" events too.
  void BeginFrame() override {
    InputService& input = Engine::Require().input();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, kFirstEvent, kLastEvent) > 0) Feed(e, input);
  }

  RumbleDeviceFinder RumbleFinder() override {
    // Only controllers this service opened are found: no second handle on a device.
    return []() -> std::unique_ptr<RumbleDevice> {
      for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_GameController* c =
            SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (c && SDL_GameControllerHasRumble(c))
          return std::make_unique<ControllerRumble>(InstanceOf(c), NameOf(c));
      }
      return nullptr;
    };
  }

 private:
  void Feed(const SDL_Event& e, InputService& input) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        Close(e.cdevice.which, input);
        break;
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis >= static_cast<int>(GamepadAxis::Count)) break;
        const auto axis = static_cast<GamepadAxis>(e.caxis.axis);
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // SDL's stick y grows downward; the engine's screen and sticks have y up.
        if (axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY) v = -v;
        input.GamepadAxisMoved(axis, v);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < static_cast<int>(GamepadButton::Count))
          input.GamepadButtonChanged(static_cast<GamepadButton>(e.cbutton.button),
                                     e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;  // raw joystick events: the controller events above carry the same, mapped
    }
  }

  void Open(int deviceIndex, InputService& input) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (std::any_of(open_.begin(), open_.end(),
                    [id](SDL_GameController* c) { return InstanceOf(c) == id; }))
      return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
      LogWarning(
          Str("Gamepad: a controller was plugged in but cannot be opened (", SDL_GetError(), ")"));
      return;
    }
    open_.push_back(c);
    Log(Str("Gamepad: ", NameOf(c), " connected"));
    input.SetGamepadCount(static_cast<int>(open_.size()));
  }

  void Close(SDL_JoystickID id, InputService& input) {
    auto it = std::find_if(open_.begin(), open_.end(),
                           [id](SDL_GameController* c) { return InstanceOf(c) == id; });
    if (it == open_.end()) return;
    Log(Str("Gamepad: ", NameOf(*it), " disconnected"));
    SDL_GameControllerClose(*it);
    open_.erase(it);
    input.SetGamepadCount(static_cast<int>(open_.size()));
  }

  std::vector<SDL_GameController*> open_;
};
}  // namespace

std::unique_ptr<GamepadService> CreateGamepadService() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning(Str("Gamepad: SDL cannot start game controllers (", SDL_GetError(),
                   "); only the keyboard, mouse and touch play"));
    return nullptr;
  }
  return std::make_unique<SdlGamepads>();
}
