// A headless game with one overlay canvas scaled from 1080 x 1920, and two fingers.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/harness.h"

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game.engine().input().SetScreenSize(1080, 1920);
    game.Build([this](Scene& s) {
      RectTransform* root = CreateUIObject(s, "Canvas", nullptr);
      canvas = root->gameObject().AddComponent<Canvas>();
      root->gameObject().AddComponent<CanvasScaler>();
      canvasRect = root;
    });
  }

  // A child rect under `parent` (the canvas when null) with an Image.
  Image* AddImage(const std::string& name, UIObjectDef def, Transform* parent = nullptr) {
    RectTransform* rt =
        CreateUIObject(game.scene(), name, parent ? parent : &canvasRect->transform(), def);
    return rt->gameObject().AddComponent<Image>();
  }
  template <typename T>
  T* AddWidget(const std::string& name, UIObjectDef def, Transform* parent = nullptr) {
    return AddImage(name, def, parent)->gameObject().template AddComponent<T>();
  }

  UIService& ui() { return EnsureUIService(game.engine()); }
  // One-frame touches by finger id (0 or 1), for tests that script the touch stream itself.
  void Down(Vector2 p, int finger = 0) { fingers[finger].Press(p); }
  void Move(Vector2 p, int finger = 0) { fingers[finger].DragTo(p, 1); }
  void Up(Vector2 p, int finger = 0) { fingers[finger].Release(p); }
  void Tap(Vector2 p) { fingers[0].Tap(p); }

  TestGame game;
  Finger fingers[2] = {Finger(game, 0), Finger(game, 1)};
  Canvas* canvas = nullptr;
  RectTransform* canvasRect = nullptr;
};
