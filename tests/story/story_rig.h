// A small street for the story's pieces: the director on a stand-in controller object (so the
// dialog finds it the way it finds the street's), the dialog box with its label, two portraits and
// three illustrations, a cash manager and the route levels' manager. No street controller: the
// run is no tutorial and no bonus run.
#pragma once

#include <vector>

#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/ui.h"
#include "story/cutscene_control.h"
#include "story/dialog.h"
#include "support/harness.h"

struct StoryRig {
  TestGame game;
  CutsceneControl* director = nullptr;
  Dialog* dialog = nullptr;
  Text* label = nullptr;
  std::vector<Image*> portraits;
  std::vector<GameObject*> videos;

  explicit StoryRig(std::vector<Block> blocks = {}) {
    game.Build([&](Scene& s) {
      GameObject* control = s.CreateObject("ControlGarbage");
      director = control->AddComponent<CutsceneControl>();
      s.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
      s.CreateObject("LevelManager")->AddComponent<LevelManager>();
      RectTransform* canvas = CreateUIObject(s, "Canvas", nullptr);
      canvas->gameObject().AddComponent<Canvas>();
      RectTransform* box = CreateUIObject(s, "DialogBox", &canvas->transform());
      dialog = box->gameObject().AddComponent<Dialog>();
      label = CreateUIObject(s, "Text", &box->transform())->gameObject().AddComponent<Text>();
      dialog->textDisplay = label;
      dialog->lineLabel = label->gameObject().AddComponent<DialogLineLabel>();
      dialog->lineLabel->dialog = dialog;
      for (const char* name : {"Gus", "Dot"}) {
        Image* p = CreateUIObject(s, name, &box->transform())->gameObject().AddComponent<Image>();
        portraits.push_back(p);
        dialog->characterImages.push_back(p);
      }
      dialog->videoObjects.push_back(nullptr);  // entries may be empty
      for (const char* name : {"Picture1", "Picture2"}) {
        GameObject* v = s.CreateObject(name, &box->transform());
        v->SetActive(false);
        videos.push_back(v);
        dialog->videoObjects.push_back(v);
      }
      dialog->blocks = std::move(blocks);
      director->dialog = dialog;
    });
    M::controller = director;
    game.Step();
  }

  // Nine blocks, each of one line "Block N."; `at` replaced by `block`.
  static std::vector<Block> Blocks(int at = -1, Block block = {}) {
    std::vector<Block> blocks;
    for (int i = 0; i <= 8; ++i) blocks.push_back(i == at ? block : Block{"b", {{1, "3Block."}}});
    return blocks;
  }

  // Steps until the dialog's line has typed, at most `seconds`.
  bool TypeOut(double seconds = 30) {
    return game.StepUntil([&] { return !dialog->playingText; }, static_cast<int>(seconds * 60));
  }
};
