/*
 * Resolves the graphics quality in a fixed order: an override, then the stored choice, then the
 * level suited to the renderer. SetChoice stores first and then calls Apply, which reads the
 * preference back.
 */
#include "device/graphics_settings.h"

#include "engine/log.h"
#include "engine/prefs.h"

namespace GraphicsSettings {

std::optional<GraphicsQuality> Choice() {
  // The fallback -1 is also the stored form of automatic, so a missing key and an automatic choice
  // take the same silent path.
  const int stored = Prefs::GetInt(prefkeys::kGraphicsQuality, -1);
  if (stored >= 0 && stored <= static_cast<int>(GraphicsQuality::High))
    return static_cast<GraphicsQuality>(stored);
  if (stored != -1) {
    LogWarning(Str("GraphicsSettings: the stored \"", prefkeys::kGraphicsQuality, "\" ", stored,
                   " is no quality level; the quality is chosen automatically"));
    Prefs::SetInt(prefkeys::kGraphicsQuality, -1);
  }
  return std::nullopt;
}

void SetChoice(std::optional<GraphicsQuality> choice) {
  Prefs::SetInt(prefkeys::kGraphicsQuality, choice ? static_cast<int>(*choice) : -1);
  Apply();
}

GraphicsQuality Automatic() {
  const RenderService* renderer = CurrentRenderer();
  return renderer ? QualityForRenderer(renderer->rendererName()) : GraphicsQuality::High;
}

GraphicsQuality Apply(std::optional<GraphicsQuality> override) {
  const std::optional<GraphicsQuality> chosen = override ? override : Choice();
  const GraphicsQuality level = chosen ? *chosen : Automatic();
  if (RenderService* renderer = CurrentRenderer()) {
    // A chosen level is logged only when it changes the renderer's quality, an automatic one on
    // every call.
    if (renderer->quality() != level || !chosen)
      Log(Str("Graphics: ", ToName(level), " quality", chosen ? "" : " (automatic for ",
              chosen ? "" : renderer->rendererName(), chosen ? "" : ")"));
    renderer->SetQuality(level);
  }
  return level;
}

}  // namespace GraphicsSettings
