#include "util/transforms.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

TEST(Transforms, FullNameRunsFromTheRootDown) {
  TestGame game;
  GameObject* canvas = nullptr;
  GameObject* button = nullptr;
  game.Build([&](Scene& s) {
    canvas = s.CreateObject("Canvas");
    GameObject* panel = s.CreateObject("Panel", &canvas->transform());
    button = s.CreateObject("Button", &panel->transform());
  });
  using TamsorUtils::Transforms::GetFullName;
  EXPECT_EQ(GetFullName(*canvas), "Canvas") << "a root is its own name, without a slash";
  EXPECT_EQ(GetFullName(*button), "Canvas/Panel/Button");
  EXPECT_EQ(GetFullName(button->transform()), "Canvas/Panel/Button");
  // Moving the object renames its key: the name follows the hierarchy it is in now.
  button->transform().SetParent(&canvas->transform());
  EXPECT_EQ(GetFullName(*button), "Canvas/Button");
}

}  // namespace
