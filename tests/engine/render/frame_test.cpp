// Frame building on the null renderer: what each camera draws, in which order, and what the
// 2D overlays and effects hand to the backend.
#include <gtest/gtest.h>

#include "engine/particles.h"
#include "engine/render.h"
#include "support/harness.h"

namespace {
// Returns the renderer so that a test can go on to change its layer, mesh or shadow flag. Call it
// inside Build, where the scene is at hand.
MeshRenderer* AddBox(Scene& s, const char* name, Vector3 at, std::shared_ptr<Material> m,
                     std::shared_ptr<Mesh> mesh = Meshes::Box()) {
  GameObject* g = s.CreateObject(name);
  g->transform().SetPosition(at);
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->SetSharedMaterial(std::move(m));
  return r;
}

// Each test builds a scene, steps the game and then reads what the null renderer recorded. The
// renderer is added in SetUp, before any scene exists.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer_ = game_.engine().AddService(CreateNullRenderer({.width = 1000, .height = 1000}));
  }
  // A camera at the origin looking along +z.
  Camera* AddCamera(Scene& s, const char* name = "Cam") {
    return s.CreateObject(name)->AddComponent<Camera>();
  }
  // The index is not checked against passCount, so a test expecting several passes asserts the
  // count first.
  const CameraPass& Pass(int i = 0) const {
    return renderer_->lastFrame().passes[static_cast<size_t>(i)];
  }

  TestGame game_;
  RenderService* renderer_ = nullptr;
};

TEST_F(FrameTest, CullsByFrustumLayerAndActivity) {
  auto m = std::make_shared<Material>("M");
  MeshRenderer* hidden = nullptr;
  game_.Build([&](Scene& s) {
    // Clears bit 9 and leaves the other layers visible. "Masked" stands in plain view on layer 9,
    // so only the mask can keep it out.
    AddCamera(s)->cullingMask = ~(1u << 9);
    AddBox(s, "Ahead", {0, 0, 10}, m);
    AddBox(s, "Behind", {0, 0, -10}, m);
    AddBox(s, "FarLeft", {-100, 0, 10}, m);
    AddBox(s, "BeyondFar", {0, 0, 2000}, m);
    // Its centre is outside the view but its big bounds reach in.
    AddBox(s, "EdgeGiant", {0, 14, 10}, m, Meshes::Box({2, 20, 2}));
    AddBox(s, "Masked", {0, 0, 12}, m)->gameObject().set_layer(9);
    hidden = AddBox(s, "Hidden", {0, 0, 8}, m);
    AddBox(s, "NoMesh", {0, 0, 9}, m)->mesh = nullptr;
  });
  // Switched off after the build, so the renderer was already part of the scene when it went
  // inactive.
  hidden->gameObject().SetActive(false);
  game_.Step();
  // A draw item carries no object name, so the name is found again by matching mesh and model
  // matrix. This works because every box has a position of its own.
  std::vector<std::string> drawn;
  for (const DrawItem& d : Pass().opaque)
    for (MeshRenderer* r : RenderWorld::Of(game_.engine()).meshRenderers())
      if (r->mesh.get() == d.mesh && r->transform().localToWorldMatrix() == d.model)
        drawn.push_back(r->gameObject().name());
  std::sort(drawn.begin(), drawn.end());
  // "EdgeGiant" is centred at y = 14 and is 20 high, so its lower edge is at 4. At depth 10 a 60
  // degree view reaches up to 10 * tan(30), about 5.8, so the two overlap.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Ahead", "EdgeGiant"}));
  // Six of the eight boxes go undrawn but only 4 count as culled, so the two figures are not
  // interchangeable.
  EXPECT_EQ(renderer_->stats().culled, 4);
}

TEST_F(FrameTest, OpaqueDrawsAreGroupedByMaterialAndTransparentOnesGoFarToNear) {
  auto red = std::make_shared<Material>("Red", Color{1, 0, 0, 1});
  auto blue = std::make_shared<Material>("Blue", Color{0, 0, 1, 1});
  auto glass = std::make_shared<Material>("Glass", Color{1, 1, 1, 0.5f}, ShaderKind::Transparent);
  game_.Build([&](Scene& s) {
    AddCamera(s);
    // Colours alternate with depth, so drawing in order of creation or distance would switch
    // material five times. Grouping needs a single switch.
    for (int i = 0; i < 6; ++i)
      AddBox(s, "Box", {static_cast<float>(i % 3), 0, 10.0f + static_cast<float>(i)},
             i % 2 ? red : blue);
    // Added in an order that is sorted neither way, so the far-to-near result must come from
    // sorting.
    for (float z : {12.0f, 30.0f, 20.0f}) AddBox(s, "Pane", {0, 0, z}, glass);
  });
  game_.Step();
  const CameraPass& p = Pass();
  ASSERT_EQ(p.opaque.size(), 6u);
  EXPECT_EQ(renderer_->stats().materialChanges, 1);
  ASSERT_EQ(p.transparent.size(), 3u);
  // Column 3 of the model matrix is the translation. With the camera at the origin looking along
  // +z, its z is the distance.
  EXPECT_FLOAT_EQ(p.transparent[0].model[3].z, 30);
  EXPECT_FLOAT_EQ(p.transparent[1].model[3].z, 20);
  EXPECT_FLOAT_EQ(p.transparent[2].model[3].z, 12);
}

// "Front" is created first but has the higher depth, so creation order would give the wrong
// answer.
TEST_F(FrameTest, CamerasDrawInDepthOrderAndDisabledOnesNotAtAll) {
  Camera *back = nullptr, *front = nullptr, *off = nullptr;
  game_.Build([&](Scene& s) {
    front = AddCamera(s, "Front");
    front->depth = 5;
    back = AddCamera(s, "Back");
    back->depth = -1;
    off = AddCamera(s, "Off");
  });
  off->set_enabled(false);
  game_.Step();
  ASSERT_EQ(renderer_->lastFrame().passCount, 2);
  EXPECT_EQ(Pass(0).camera, back);
  EXPECT_EQ(Pass(1).camera, front);
}

TEST_F(FrameTest, ShadowCastersIncludeRenderersOutsideTheView) {
  auto m = std::make_shared<Material>("M");
  game_.Build([&](Scene& s) {
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(Math::Euler(50, 0, 0));
    sun->AddComponent<Light>();
    Camera* cam = AddCamera(s);
    cam->transform().SetPosition({0, 5, -10});
    cam->transform().LookAt({0, 0, 0});
    AddBox(s, "InView", {0, 0, 0}, m);
    // Just behind the camera, between it and the sun: unseen, but its shadow falls in view.
    AddBox(s, "BehindCamera", {0, 3, -12}, m);
    AddBox(s, "NoShadow", {1, 0, 0}, m)->castShadows = false;
  });
  game_.Step();
  const CameraPass& p = Pass();
  EXPECT_TRUE(p.shadows);
  // Both counts are 2 but cover different boxes: "InView" and "NoShadow" are drawn, while "InView"
  // and "BehindCamera" cast shadows.
  EXPECT_EQ(p.opaque.size(), 2u);
  EXPECT_EQ(p.shadowCasters.size(), 2u);
}

TEST_F(FrameTest, OverlaysAreCollectedInServiceOrder) {
  // The left edge identifies each overlay, so the checks below can tell which service came first.
  struct Mark final : EngineService, Overlay2DSource {
    explicit Mark(float left) : x(left) {}
    void BuildDrawList(DrawList2D& list) override { list.AddRect({x, 0, 10, 10}, {1, 1, 1, 1}); }
    float x;
  };
  game_.engine().AddService(std::make_unique<Mark>(1));
  game_.engine().AddService(std::make_unique<Mark>(2));
  game_.Build([](Scene&) {});
  // Two frames, because a list that is never cleared would look right after one and hold 8
  // vertices after two.
  game_.Step(2);
  const RenderFrame& f = renderer_->lastFrame();
  ASSERT_EQ(f.overlayCount, 2);
  // Cleared every frame: one quad each, not one per frame.
  ASSERT_EQ(f.overlays[0].vertices.size(), 4u);
  EXPECT_EQ(f.overlays[0].vertices[0].position.x, 1);
  EXPECT_EQ(f.overlays[1].vertices[0].position.x, 2);
}

TEST_F(FrameTest, LinesAndParticlesBecomeCameraFacingQuads) {
  LineRenderer* line = nullptr;
  ParticleSystem* ps = nullptr;
  game_.Build([&](Scene& s) {
    AddCamera(s);
    line = s.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 10}, {1, 0, 10}, {1, 1, 10}});
    line->loop = true;
    line->startWidth = line->endWidth = 0.2f;
    ps = s.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    // With playback off, the particles come only from the Emit call below, which makes the vertex
    // count exact.
    ps->playOnAwake = false;
    ps->startSpeed = 0;
  });
  ps->Emit(5);
  game_.Step();
  // A looped 3-point line has 3 segments of 6 vertices; 5 particles add 30.
  ASSERT_EQ(Pass().effects.size(), 3u * 6 + 5 * 6);
  // The first segment runs along x, so its quad spans 0.2 in y, facing the camera (flat in z).
  float minY = 1e9f, maxY = -1e9f;
  // Reading the first six vertices as a line segment relies on lines being put ahead of particles
  // in the effects list.
  for (int i = 0; i < 6; ++i) {
    minY = std::min(minY, Pass().effects[static_cast<size_t>(i)].position.y);
    maxY = std::max(maxY, Pass().effects[static_cast<size_t>(i)].position.y);
    EXPECT_NEAR(Pass().effects[static_cast<size_t>(i)].position.z, 10, 1e-4f);
  }
  EXPECT_NEAR(maxY - minY, 0.2f, 1e-4f);
}

TEST(Materials, PropertiesCopiesAndMissingNames) {
  TestGame game;
  auto shared = std::make_shared<Material>("Paint", Color{1, 0, 0, 1});
  MeshRenderer *a = nullptr, *b = nullptr;
  game.Build([&](Scene& s) {
    a = s.CreateObject("A")->AddComponent<MeshRenderer>();
    b = s.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
  });
  // Asking for material() gives the renderer a copy of its own, which sharedMaterial() on that
  // renderer then returns. "B" keeps the original.
  a->material().SetColor({0, 1, 0, 1});
  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1)) << "the shared material must not change";
  EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 1, 0, 1));
  EXPECT_NE(a->sharedMaterial()->id(), shared->id());
  EXPECT_EQ(&a->material(), &a->material()) << "one copy, made once";
  EXPECT_EQ(b->sharedMaterial(), shared);

  shared->SetTextureOffset("_MainTex", {0.25f, -0.5f});
  EXPECT_EQ(shared->mainTextureOffset(), Vector2(0.25f, -0.5f));
  EXPECT_EQ(shared->GetTextureOffset("_DetailTex"), Vector2(0, 0));
  shared->SetFloat("_Glossiness", 0.7f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Glossiness"), 0.7f);
  EXPECT_FALSE(shared->HasProperty("_Missing"));
  EXPECT_EQ(shared->GetFloat("_Missing"), 0);
  // One warning in all: asking HasProperty about a missing name is silent, and only GetFloat
  // complains.
  EXPECT_EQ(game.log().Count(LogLevel::Warning, "no float property '_Missing'"), 1);
}

TEST(Particles, BurstsRateLifetimeAndColourOverLife) {
  TestGame game;
  ParticleSystem* ps = nullptr;
  game.Build([&](Scene& s) {
    ps = s.CreateObject("Smoke")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 10;
    ps->bursts = {{0, 20}, {0.5f, 5}};
    ps->startLifetime = 0.3f;
    ps->duration = 1;
    ps->loop = false;
    ps->startColor = {1, 0, 0, 1};
    ps->endColor = {0, 0, 1, 0};
  });
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 21);  // the burst at 0 and one from the rate
  // Age 0.15 of a 0.3 lifetime is halfway, so red and alpha have each fallen from 1 to 0.5.
  const ParticleSystem::Particle p{{0, 0, 0}, {0, 0, 0}, 0.15f, 0.3f};
  const Color half = ps->ColorOf(p);
  EXPECT_NEAR(half.r, 0.5f, 1e-5f);
  EXPECT_NEAR(half.a, 0.5f, 1e-5f);
  ps->Simulate(0.25f);
  // At t = 0.35 the rate has given 3 whole particles, two more than before, and the oldest are
  // still under 0.3 s.
  EXPECT_EQ(ps->particleCount(), 23);
  ps->Simulate(0.2f);  // the first 21 pass 0.3 s and die; t = 0.55 fires the second burst
  // Two survivors from the last step, five from the burst, and two more from the rate, whose total
  // reaches 5 at t = 0.55.
  EXPECT_EQ(ps->particleCount(), 2 + 5 + 2);
  ps->Simulate(1.0f);  // past the end of a non-looping cycle
  EXPECT_FALSE(ps->isPlaying());
  // Nothing new is emitted once the cycle is over, so one more second outlasts every remaining 0.3
  // s lifetime.
  ps->Simulate(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
}
}  // namespace
