#include "content/scenes/scenes.h"

#include "engine/scene.h"

// Placeholder street until the game spine lands: the camera objects the game looks up by name
// and a ground to stand things on.
void BuildGarbageScene(Scene& scene) {
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform().SetPosition({8, 9, -14});
  cam->transform().LookAt({0, 0, 0});
  scene.CreateObject("Input Camera");
  GameObject* ground = scene.CreateObject("Ground");
  ground->transform().SetLocalScale({200, 1, 40});
}
