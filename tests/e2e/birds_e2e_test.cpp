// The birds as a player meets them on the real street: each Birds level shows one more bird on
// the truck's roof, and rubbish lying near the standing truck is carried up, dropped over the
// hopper and paid once, at its value, while the player touches nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "content/content.h"
#include "content/prefabs/rubbish.h"
#include "content/prefabs/truck.h"
#include "control/control_garbage.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/render.h"
#include "engine/window.h"
#include "street/bin.h"
#include "street/bird.h"
#include "street/obstacle_script.h"
#include "street/trash.h"
#include "support/harness.h"
#include "truck/truck.h"
#include "truck/truck_run.h"
#include "truck/upgrade_manager.h"
#include "support/opening.h"

namespace {

bool SceneReady() {
  return Truck::instance && truck_run::Levers() && M::conG && UpgradeManager::instance &&
         CurrencyManager::instance && M::canInteract;
}

int ActiveBirds(const Truck& truck) {
  int n = 0;
  for (const Ref<Bird>& b : truck.birds) n += b && b->gameObject().activeInHierarchy();
  return n;
}

// KERBSIDE_BIRDS_SCREENSHOT=birds.png also draws the moment two birds carry a piece each with
// the real renderer (SDL's offscreen driver), for a person to look at.
TEST(BirdsE2E, BirdsDropRubbishIntoTheHopper) {
  TestGame game({.seed = 21, .registerContent = RegisterContent});
  const char* shot = std::getenv("KERBSIDE_BIRDS_SCREENSHOT");
  RenderService* renderer = nullptr;
  if (shot && *shot) renderer = game.engine().AddService(CreateWindowRenderer({.msaaSamples = 0}));
  ASSERT_TRUE(game.Load("Garbage"));
  ASSERT_TRUE(PlayOpening(game));
  ASSERT_TRUE(game.StepUntil(SceneReady, 600));
  Truck& truck = *Truck::instance;
  UpgradeManager& up = *UpgradeManager::instance;
  CurrencyManager& cash = *CurrencyManager::instance;
  ASSERT_EQ(truck.birds.size(), 3u);
  // The street's own bins and obstacles stay out of it: only the spilt pieces lie near.
  for (const Ref<Bin>& b : M::conG->bins)
    if (b) game.scene().Destroy(&b->gameObject());
  for (ObstacleScript* o : game.scene().FindObjectsOfType<ObstacleScript>(true))
    game.scene().Destroy(&o->gameObject());
  cash.AddCurrency(20000);
  game.Step();

  EXPECT_EQ(ActiveBirds(truck), 0) << "no bird before the upgrade";
  for (int level = 1; level <= 3; ++level) {
    while (up.GetUpgrade(UpgradeTypes::Birds)->Level() < level)
      ASSERT_NE(up.AttemptUpgradePurchase(UpgradeTypes::Birds, false), UpgradeManager::kNotBought);
    EXPECT_EQ(ActiveBirds(truck), level) << "one more bird at each level";
  }

  // Pieces spilt on the pavement beside the truck, as a tipped bin leaves them, and one far
  // down the street, beyond the birds' reach.
  std::vector<Ref<Trash>> near;
  auto spill = [&](const Vector3& local, int variety) {
    GameObject* g = nullptr;
    Prefab p{"Spilt", [&](Scene& s) { return g = BuildRubbish(s, RubbishVariety(variety)); }};
    game.scene().Instantiate(p, truck.transform().TransformPoint(local), Math::Identity());
    Trash* t = g->GetComponent<Trash>();
    t->Setup(1 + variety % 3);
    t->OnLeftBin();
    return t;
  };
  for (int i = 0; i < 6; ++i)
    near.push_back(spill({-2.0f + 0.8f * static_cast<float>(i), 0.5f, 5.0f}, i));
  const Ref<Trash> far = spill({-30, 0.5f, 5.0f}, 0);
  int worth = 0;
  for (const Ref<Trash>& t : near) worth += t->trashValue;
  const float before = cash.currency;

  // Carried pieces collide with nothing; every flight ends at the hopper.
  bool carriedSolid = false;
  int carriedAtOnce = 0;
  game.StepUntil(
      [&] {
        int carrying = 0;
        for (const Ref<Bird>& b : truck.birds)
          if (b && b->carrying()) {
            ++carrying;
            for (Collider* c : b->trash->gameObject().GetComponentsInChildren<Collider>(true))
              carriedSolid |= !c->isTrigger();
          }
        if (renderer && carrying >= 2 && carriedAtOnce < 2) renderer->RequestScreenshot(shot);
        carriedAtOnce = std::max(carriedAtOnce, carrying);
        int collected = 0;
        for (const Ref<Trash>& t : near) collected += t && t->collected;
        return collected == static_cast<int>(near.size());
      },
      60 * 60);
  game.StepSeconds(3);  // the birds fly home

  int collected = 0;
  for (const Ref<Trash>& t : near) collected += t && t->collected;
  std::printf("[ figures  ] the birds brought %d of %zu spilt pieces into the hopper\n", collected,
              near.size());
  EXPECT_EQ(collected, static_cast<int>(near.size()));
  EXPECT_EQ(cash.currency - before, static_cast<float>(worth)) << "each paid once, at its value";
  EXPECT_GE(carriedAtOnce, 2) << "the birds fly together";
  EXPECT_FALSE(carriedSolid);
  ASSERT_TRUE(far);
  EXPECT_FALSE(far->targeted || far->collected) << "beyond the birds' reach";
  for (const Ref<Bird>& b : truck.birds) {
    EXPECT_EQ(b->currentState, BirdStates::Wait);
    EXPECT_EQ(b->bird->parent(), &b->transform()) << "home on its perch";
  }
  EXPECT_EQ(game.log().Count(LogLevel::Error, ""), 0);
}

}  // namespace
