/*
 * Builds a test card with one text object per language, named after it and stacked downwards from
 * the top centre over a flat camera backdrop. A single loop reads the sample table, so a new
 * language needs only a new row there. The screen text service is ensured before the first text is
 * created.
 */
#include "content/scenes/scenes.h"

#include "engine/camera.h"
#include "engine/text.h"

namespace {
struct Sample {
  const char* language;
  const char* line;
  // Chinese and Japanese share code points for many characters drawn differently in each, so the
  // string alone cannot settle the face.
  CjkLanguage face;
};

// One instruction in each of the game's thirteen languages, for checking every script on screen.
constexpr Sample kSamples[] = {
    {"Arabic", "أفرغ الحاوية في الشاحنة", CjkLanguage::Auto},
    {"Brazilian Portuguese", "Esvazie a lixeira no caminhão", CjkLanguage::Auto},
    {"Chinese (simplified)", "把垃圾桶倒进卡车里", CjkLanguage::ChineseSimplified},
    {"Chinese (traditional)", "把垃圾桶倒進卡車裡", CjkLanguage::ChineseTraditional},
    {"English", "Tip the bin into the truck", CjkLanguage::Auto},
    {"French", "Videz la poubelle dans le camion", CjkLanguage::Auto},
    {"German", "Kipp die Tonne in den Laster", CjkLanguage::Auto},
    {"Italian", "Svuota il bidone nel camion", CjkLanguage::Auto},
    {"Japanese", "ゴミ箱をトラックに空けよう", CjkLanguage::Japanese},
    {"Korean", "쓰레기통을 트럭에 비우세요", CjkLanguage::Korean},
    {"Russian", "Высыпьте бак в грузовик", CjkLanguage::Auto},
    {"Spanish", "Vacía el contenedor en el camión", CjkLanguage::Auto},
    {"Thai", "เทถังขยะลงในรถบรรทุก", CjkLanguage::Auto},
};
}  // namespace

void BuildLanguagesScene(Scene& scene) {
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  Camera* view = cam->AddComponent<Camera>();
  view->clearFlags = CameraClearFlags::SolidColor;
  view->backgroundColor = {0.13f, 0.16f, 0.22f, 1};

  EnsureScreenTextService(scene.engine());
  float y = -30;
  for (const Sample& s : kSamples) {
    auto* text = scene.CreateObject(s.language)->AddComponent<ScreenText>();
    text->text = s.line;
    text->style =
        TextStyle{.fontSize = 30, .alignment = TextAnchor::MiddleCenter, .cjkLanguage = s.face};
    text->screenAnchor = TextAnchor::UpperCenter;
    text->offset = {0, y};
    text->size = {520, 64};
    // A step of 70 against boxes 64 high leaves 6 units between rows; thirteen rows run from -30
    // to -870.
    y -= 70;
  }
}
