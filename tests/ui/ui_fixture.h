// A headless game with one overlay canvas scaled from 1080 x 1920, and finger helpers.
#pragma once

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/harness.h"

// Gives UI tests a running game with a canvas on which they place images and widgets, then touch
// them. Down, Move and Up each queue one finger event and step one frame, so the UI has handled it
// when they return; a Tap therefore takes two frames. Positions are screen points on the 1080 x
// 1920 screen set before the canvas is built.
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
    // The widget shares its object with an Image, so it comes with a graphic of the size given in
    // `def`.
    return AddImage(name, def, parent)->gameObject().template AddComponent<T>();
  }

  UIService& ui() { return EnsureUIService(game.engine()); }
  void Down(Vector2 p, int finger = 0) {
    game.engine().input().FingerDown(finger, p);
    game.Step();
  }
  void Move(Vector2 p, int finger = 0) {
    game.engine().input().FingerMove(finger, p);
    game.Step();
  }
  void Up(Vector2 p, int finger = 0) {
    game.engine().input().FingerUp(finger, p);
    game.Step();
  }
  void Tap(Vector2 p) {
    Down(p);
    Up(p);
  }

  TestGame game;
  Canvas* canvas = nullptr;
  RectTransform* canvasRect = nullptr;
};
