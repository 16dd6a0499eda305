// Obstacles charge once per hit; stickers hide one cross per claw level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/prefabs/obstacles.h"
#include "engine/particles.h"
#include "street/bin.h"
#include "street/obstacle_script.h"
#include "street/sticker_manager.h"
#include "street_rig.h"

namespace {

// The builder lambda stores the new object in `g`, which is how it is reached after Instantiate.
// At z 6 it stands on the rig's ground, which reaches to 15, and clear of the hopper, whose walls
// end at 1.1.
ObstacleScript* PlaceObstacle(StreetRig& rig, ObstacleKind kind, float dx) {
  GameObject* g = nullptr;
  Prefab p{"RigObstacle", [&](Scene& s) { return g = BuildObstacle(s, kind); }};
  rig.scene().Instantiate(p, {StreetRig::kRigX + dx, 0, 6}, Quaternion(1, 0, 0, 0));
  auto* o = g->GetComponent<ObstacleScript>();
  o->Setup();
  return o;
}

// The two tilts sit one degree either side of the limit, so a limit moved by more than that is
// caught.
TEST(Obstacle, TippedPhysicsObstacleChargesOncePastThirtyDegrees) {
  struct Case {
    float tilt;
    float charged;  // route level 0, first truck: (0 + 1) x 10
  };
  for (const Case c : {Case{29, 0}, Case{31, 10}}) {
    SCOPED_TRACE(c.tilt);
    StreetRig rig;
    rig.cash().currency = 100;
    ObstacleScript* cone = PlaceObstacle(rig, ObstacleKind::Cone, 0);
    // Held at the tilt, so only the angle decides.
    cone->GetComponent<Rigidbody>()->set_isKinematic(true);
    cone->transform().SetRotation(Math::AngleAxis(c.tilt, {1, 0, 0}));
    rig.game.Step(5);
    // The tipped cone is turned on to 90 degrees to give it a second chance to charge. The balance
    // must still be 100 - 10 = 90, which shows that the first charge latched.
    cone->transform().SetRotation(Math::AngleAxis(c.tilt > 30 ? 90.0f : c.tilt, {1, 0, 0}));
    rig.game.Step(5);
    EXPECT_EQ(rig.cash().currency, 100 - c.charged);
    EXPECT_EQ(cone->activated, c.charged > 0);
  }
}

TEST(Obstacle, FixedObstacleIgnoresTheStreetAndChargesOnceWhenTouched) {
  StreetRig rig;
  rig.cash().currency = 100;
  ObstacleScript* barrier = PlaceObstacle(rig, ObstacleKind::Barrier, 0);
  Rigidbody* body = barrier->GetComponent<Rigidbody>();
  // A full second of standing on the ground gives the contact time to register, so a hit wrongly
  // taken from the street would show.
  rig.game.StepSeconds(1);
  EXPECT_TRUE(body->isKinematic()) << "standing on the street is no hit";
  EXPECT_FALSE(barrier->activated);
  EXPECT_EQ(rig.cash().currency, 100);
  EXPECT_FALSE(barrier->particles->transform().parent()) << "particles stay where it stood";

  // Something else drives through it, twice.
  GameObject* ram = rig.scene().CreateObject("Ram");
  auto* ramBody = ram->AddComponent<Rigidbody>();
  // Kinematic, so the ram follows its path exactly and the obstacle cannot stop or deflect it.
  ramBody->set_isKinematic(true);
  // A unit cube centred at height 0.6 has its underside at 0.1, so it clears the ground, whose top
  // is at 0.
  ram->AddComponent<BoxCollider>()->set_size({1, 1, 1});
  bool played = false;
  for (int pass = 0; pass < 2; ++pass) {
    ram->transform().SetPosition({StreetRig::kRigX - 3, 0.6f, 6});
    for (int i = 0; i < 60; ++i) {
      // Sixty steps of 0.1 carry the ram from 3 before the obstacle to 2.9 past it, straight
      // through its position.
      ramBody->MovePosition({StreetRig::kRigX - 3 + 0.1f * static_cast<float>(i), 0.6f, 6});
      rig.game.Step();
      // Sampled on every frame because the effect may have finished by the time the passes end.
      played = played || barrier->particles->isPlaying();
    }
  }
  EXPECT_TRUE(barrier->activated);
  EXPECT_FALSE(body->isKinematic()) << "a hit fixed obstacle becomes a physics object";
  EXPECT_EQ(rig.cash().currency, 90);
  EXPECT_TRUE(played);
}

// The negated case guards the sign of the quaternion. For 20 degrees the dot product becomes
// -cos(10), and taking twice its arc cosine directly would give 340 instead of 20.
TEST(Obstacle, AngleBetweenRotations) {
  const Quaternion id(1, 0, 0, 0);
  EXPECT_EQ(ObstacleScript::AngleBetween(id, id), 0);
  EXPECT_NEAR(ObstacleScript::AngleBetween(Math::AngleAxis(31, {0, 0, 1}), id), 31, 1e-3f);
  // q and -q are the same rotation.
  EXPECT_NEAR(ObstacleScript::AngleBetween(-Math::AngleAxis(20, {1, 0, 0}), id), 20, 1e-3f);
}

// Level n hides crosses 0 to n: one at level 0, three at level 2. Level 5 goes beyond the four
// that exist and must simply hide them all.
TEST(Stickers, EachClawLevelHidesOneMoreCross) {
  struct Case {
    float clawLevel;
    std::vector<bool> shown;  // crosses 0..3
  };
  const Case cases[] = {{0, {false, true, true, true}},
                        {2, {false, false, false, true}},
                        {5, {false, false, false, false}}};
  TestGame game({.registerContent = RegisterContent});
  StickerManager* stickers = nullptr;
  game.Build([&](Scene& s) {
    GameObject* root = BuildStickers(s);
    s.CreateObject("Roof", &root->transform());  // neither a sticker nor a cross
    stickers = root->GetComponent<StickerManager>();
  });
  for (const Case& c : cases) {
    stickers->UpdateStickers(c.clawLevel);
    // Checked after each update, so lists that grew when UpdateStickers is called again would be
    // noticed, as would the roof being counted.
    ASSERT_EQ(stickers->crosses.size(), 4u);
    EXPECT_EQ(stickers->stickers.size(), 5u) << "four wheelie bin kinds and the skip";
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(stickers->crosses[i]->activeSelf(), c.shown[i]) << c.clawLevel << " cross " << i;
    for (const Ref<GameObject>& sticker : stickers->stickers) EXPECT_TRUE(sticker->activeSelf());
  }
}

// The stickers are how a player learns which bins the claw lifts: a cross shown over a bin
// kind's picture must mean exactly that the claw cannot lift that kind at this claw level.
TEST(Stickers, ACrossCoversExactlyTheKindsTheClawCannotLiftYet) {
  TestGame game({.registerContent = RegisterContent});
  StickerManager* stickers = nullptr;
  game.Build([&](Scene& s) { stickers = BuildStickers(s)->GetComponent<StickerManager>(); });
  // Called here because the crosses are read below before the first UpdateStickers.
  stickers->Setup();
  // Which bin kind each cross covers: the sticker at its spot.
  auto kindUnder = [&](const GameObject& cross) {
    for (const Ref<GameObject>& sticker : stickers->stickers) {
      // The prefix has 11 characters, so the rest of the name is the kind: Sticker_Bin2 gives 2.
      // The prefix test also keeps Sticker_Skip away from stoi, which would throw on it.
      const std::string& name = sticker->name();
      if (name.rfind("Sticker_Bin", 0) == 0 &&
          glm::length(sticker->transform().localPosition() - cross.transform().localPosition()) <
              0.01f)
        return std::stoi(name.substr(11));
    }
    // No kind has this number, so a cross that lies over no bin sticker spoils the set compared
    // below.
    return -1;
  };
  std::set<int> covered;
  for (const Ref<GameObject>& cross : stickers->crosses) covered.insert(kindUnder(*cross));
  // Two crosses over the same kind would merge in the set and leave another kind missing.
  EXPECT_EQ(covered, (std::set<int>{0, 1, 2, 3})) << "one cross over each wheelie bin kind";

  for (int clawLevel = 0; clawLevel <= 4; ++clawLevel) {
    stickers->UpdateStickers(static_cast<float>(clawLevel));
    for (const Ref<GameObject>& cross : stickers->crosses) {
      const int kind = kindUnder(*cross);
      EXPECT_EQ(cross->activeSelf(), !Bin::LiftableAt(kind, clawLevel, false))
          << "claw level " << clawLevel << ", bin kind " << kind;
    }
  }
  // Skips never go up, so their sticker's cross is never taken away.
  Transform* skip = stickers->transform().Find("Sticker_Skip");
  ASSERT_NE(skip, nullptr);
  ASSERT_NE(skip->Find("SkipMark"), nullptr);
  // Tests the whole chain of parents, so hiding the sticker itself would fail too, not just hiding
  // the mark.
  EXPECT_TRUE(skip->Find("SkipMark")->gameObject().activeInHierarchy());
  // Kinds 4 to 8 have no cross of their own, so they must stay out of reach even at the highest
  // level tried above.
  for (int kind = 4; kind <= 8; ++kind) EXPECT_FALSE(Bin::LiftableAt(kind, 4, false)) << kind;
}

}  // namespace
