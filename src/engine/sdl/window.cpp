/*
 * Opens an SDL window with an OpenGL context and runs the engine's rendering on it.
 * CreateWindowRenderer tries each context choice in turn and hands the first working window,
 * context and GL renderer to an SdlWindowRenderer, which owns them until its destructor.
 * BeginFrame refreshes the screen mapping and then feeds queued SDL events through it into the
 * engine's input. EndFrame writes a pending screenshot and swaps the buffers.
 */
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "engine/gl/gl_renderer.h"
#include "engine/log.h"
#include "engine/sdl/sdl_input.h"
#include "engine/window.h"

namespace {
struct ContextChoice {
  bool gles;
  int samples;
};

class SdlWindowRenderer final : public RenderService {
 public:
  SdlWindowRenderer(SDL_Window* window, SDL_GLContext context, std::unique_ptr<GlRenderer> gl,
                    std::string rendererName, int msaaCap)
      : window_(window),
        context_(context),
        gl_(std::move(gl)),
        rendererName_(std::move(rendererName)),
        msaaCap_(msaaCap) {
    // Gives the engine's input a screen size before the first BeginFrame, so an engine has to be
    // reachable through Engine::Require() by now.
    UpdateScreen();
  }
  ~SdlWindowRenderer() override {
    gl_.reset();  // its GL objects go while the context is still current
    // The context goes before the window it was made for. The video subsystem goes last, balancing
    // the SDL_InitSubSystem call in CreateWindowRenderer.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void BeginFrame() override {
    Engine& engine = Engine::Require();
    // Comes before the event loop because FeedSdlEvent is handed mapping_, which should hold sizes
    // measured this frame.
    UpdateScreen();
    // Joystick and controller events stay queued for the gamepad service, audio device events
    // for the audio service; each takes its own.
    SDL_PumpEvents();
    SDL_Event e;
    // SDL_PeepEvents takes inclusive type ranges, hence the -1 and +1 at the edges of the two
    // gaps. A later range is read only when the earlier ones are empty, so events from different
    // ranges may be handled out of arrival order.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_JOYAXISMOTION - 1) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FINGERDOWN, SDL_AUDIODEVICEADDED - 1) > 0 ||
           SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_AUDIODEVICEREMOVED + 1, SDL_LASTEVENT) > 0) {
      switch (FeedSdlEvent(e, engine.input(), mapping_)) {
        case SdlEventAction::Quit:
          engine.RequestQuit();
          break;
        case SdlEventAction::Pause:
          engine.SetApplicationPaused(true);
          break;
        case SdlEventAction::Resume:
          engine.SetApplicationPaused(false);
          break;
        case SdlEventAction::None:
          break;
      }
    }
  }

  void EndFrame() override {
    // The pixels are read before the swap, since a back buffer's contents are undefined after it.
    if (!screenshotPath_.empty()) {
      WritePng(screenshotPath_, mapping_.pixelWidth, mapping_.pixelHeight,
               gl_->ReadPixels(mapping_.pixelWidth, mapping_.pixelHeight));
      screenshotPath_.clear();
    }
    SDL_GL_SwapWindow(window_);
  }

  bool RequestScreenshot(const std::string& path) override {
    // Only notes the path: the next EndFrame writes the file, and a second request before then
    // replaces the first.
    screenshotPath_ = path;
    return true;
  }

  std::string rendererName() const override { return rendererName_; }

 protected:
  void Submit(const RenderFrame& frame) override { gl_->Draw(frame); }
  void ApplyQuality(const QualitySettings& settings) override {
    gl_->SetQuality(settings, msaaCap_);
  }

 private:
  // The drawable's pixel size is the screen the game sees; it changes on resize and between
  // displays of different density.
  void UpdateScreen() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    // At least 1, so a drawable reported as 0 pixels wide never becomes a zero screen size for the
    // input or a screenshot.
    mapping_.pixelWidth = std::max(1, pw);
    mapping_.pixelHeight = std::max(1, ph);
    // A 2560-pixel drawable in a window 1280 points wide gives 2. A window of zero width gives 1
    // instead of a division by zero.
    mapping_.pixelsPerPointX = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    mapping_.pixelsPerPointY = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
    float dpi = 0;
    // SDL returns nonzero when it cannot tell the DPI. The fallback is 96 per point, so 192 at 2
    // pixels per point.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) != 0 ||
        dpi <= 0)
      dpi = 96 * mapping_.pixelsPerPointX;
    Engine::Require().input().SetScreenSize(mapping_.pixelWidth, mapping_.pixelHeight, dpi);
  }

  // Raw handles, but owned: the destructor frees both.
  SDL_Window* window_;
  SDL_GLContext context_;
  std::unique_ptr<GlRenderer> gl_;
  SdlScreenMapping mapping_;
  // Empty while no screenshot is pending.
  std::string screenshotPath_;
  std::string rendererName_;
  int msaaCap_;
};

void SetContextAttributes(const ContextChoice& c) {
  // These attributes are global SDL state read when a window and context are created, so this runs
  // before both and first clears what an earlier choice set.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      c.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.samples);
}
}  // namespace

// Returns null on failure, with the video subsystem shut down again if it had started.
std::unique_ptr<RenderService> CreateWindowRenderer(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError(Str("Window: SDL cannot start video: ", SDL_GetError()));
    return nullptr;
  }
  // Desktop GL first, then GLES. The window itself is never multisampled: the renderer
  // multisamples the 3D view in its own framebuffer, as the quality asks.
  std::vector<ContextChoice> choices;
  for (bool gles : {false, true}) choices.push_back({gles, 0});
  // Gathers a line per failed attempt; logged only when no choice works.
  std::string reasons;
  for (const ContextChoice& choice : choices) {
    SetContextAttributes(choice);
    // Each choice gets a new window, because the window's pixel format is picked from the
    // attributes in force at its creation.
    SDL_Window* window = SDL_CreateWindow(
        config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
        config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      reasons += Str("\n  window (", choice.gles ? "GLES 3.0" : "GL 3.3", ", ", choice.samples,
                     "x MSAA): ", SDL_GetError());
      continue;
    }
    // Also makes the context current, which the swap interval, GlRenderer::Create and glGetString
    // calls below rely on.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      reasons += Str("\n  context (", choice.gles ? "GLES 3.0" : "GL 3.3", ", ", choice.samples,
                     "x MSAA): ", SDL_GetError());
      // The error text was copied above, before this call could replace it.
      SDL_DestroyWindow(window);
      continue;
    }
    // Adaptive vsync first: a frame that misses the display's refresh is shown at once instead
    // of waiting a whole refresh, so a rate a little under the target does not halve.
    if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
      LogWarning(Str("Window: no vsync (", SDL_GetError(), "); the frame rate cap still applies"));
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    std::unique_ptr<GlRenderer> gl = GlRenderer::Create(choice.gles);
    if (!gl) {
      // No object owns the window and context yet, so they are released by hand. A failure here
      // ends the search without trying the next choice.
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log(Str("Window: ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
            rendererName, ", video driver ", SDL_GetCurrentVideoDriver()));
    // From here the renderer's destructor releases the window, the context and the video
    // subsystem.
    auto renderer = std::make_unique<SdlWindowRenderer>(window, context, std::move(gl),
                                                        rendererName, config.msaaSamples);
    renderer->SetQuality(config.quality);
    return renderer;
  }
  LogError(Str("Window: no OpenGL 3.3 or GLES 3.0 window could be made:", reasons));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return nullptr;
}
