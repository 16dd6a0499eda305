/*
 * Fills the truck rows and keeps the buy buttons and the menu button's badge in step with
 * ownership and balance. Opening the menu collects the rows and passes each its stage; the row
 * then sets up its button, which picks one look. The button stores only the truck's index and asks
 * the LevelManager again for price and ownership each time it is shown. A press is handed to the
 * street controller, so the button itself neither takes money nor changes the stage.
 */
#include "ui/truck_menu.h"

#include "core/level_manager.h"
#include "core/registry.h"
#include "economy/currency_manager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "ui/buttons.h"
#include "ui/currency_ui.h"
#include "ui/warn_once.h"

namespace {
// Inside TruckBuyButton the member Show hides this function, so calls there need the leading "::".
void Show(const Ref<GameObject>& object, bool shown) {
  if (GameObject* g = object.get()) g->SetActive(shown);
}
float Balance() {
  const CurrencyManager* cash = CurrencyManager::instance.get();
  return cash ? cash->currency : 0;
}
}  // namespace

// [SECTION] Row

void TruckUI::Init(const GameStage& s) {
  stage = s.gameStageData.index;
  const float multiplier = s.gameStageData.incomeMultiplier;
  if (Text* t = MultiplierText.get()) {
    // A factor of 1 or less changes nothing worth showing, so its label is hidden. It is switched
    // on again for larger factors because a row can be filled more than once.
    t->gameObject().SetActive(multiplier > 1);
    if (multiplier > 1) t->text = CurrencyUI::Format(multiplier) + "x";
  }
  // The stored route level counts from zero: a maxRouteLevel of 2 reads "3/5".
  if (Text* t = Stagestext.get()) t->text = std::to_string(s.maxRouteLevel + 1) + "/5";
  if (Image* image = truckImage.get()) {
    if (std::shared_ptr<Sprite> sprite = icons ? icons(s.gameStageData.icon) : nullptr) {
      image->sprite = std::move(sprite);
      image->color = {1, 1, 1, 1};
    } else {
      WarnOnce("TruckUI: no picture named '" + s.gameStageData.icon +
               "'; the row keeps its placeholder");
    }
  }
  if (TruckBuyButton* b = button.get()) b->Init(s);
}

// [SECTION] Buy button

void TruckBuyButton::Init(const GameStage& s) {
  // Show decides the final text: it writes the price again for a locked truck and clears it for an
  // owned one.
  if (Text* t = costText.get()) t->text = std::to_string(s.gameStageData.stageCost);
  truckIndex = s.gameStageData.index;
  Show();
}

int TruckBuyButton::StageCost() const {
  LevelManager* levels = LevelManager::instance.get();
  return levels ? levels->GetStage(truckIndex).gameStageData.stageCost : 0;
}

bool TruckBuyButton::CheckUnlocked() const {
  // Answered before the LevelManager is needed, so the first truck counts as owned even without
  // one.
  if (truckIndex == 0) return true;
  LevelManager* levels = LevelManager::instance.get();
  return levels && levels->GetStage(truckIndex).isUnlocked;
}

bool TruckBuyButton::CheckCanAfford() const {
  return Balance() >= static_cast<float>(StageCost());
}

// Switches all looks off first, then exactly one on. An owned truck shows "current" or "use"
// without a price; a locked one shows a buy look with text and price in the matching colour.
void TruckBuyButton::Show() {
  TurnOffButtons();
  if (CheckUnlocked()) {
    const LevelManager* levels = LevelManager::instance.get();
    const bool driven = levels && levels->currentStage == truckIndex;
    ::Show(driven ? current : use, true);
    HideDescription();
    HideCost();
    return;
  }
  const bool affordable = CheckCanAfford();
  const Color& colour = affordable ? kAffordable : kUnaffordable;
  ::Show(affordable ? buyAfford : buyCantAfford, true);
  ShowDescription("Map_Buy", colour);
  SetCost(StageCost(), colour);
}

void TruckBuyButton::Pressed() {
  if (StreetController* street = M::street())
    street->PressedTruckButton(truckIndex);
  else
    LogWarning("TruckBuyButton.Pressed: no street controller; the truck stays as it is");
}

// Loops over pointers to the members, so the references themselves are not copied.
void TruckBuyButton::TurnOffButtons() {
  for (const Ref<GameObject>* look : {&buyAfford, &buyCantAfford, &current, &use})
    ::Show(*look, false);
}

void TruckBuyButton::ShowDescription(std::string_view row, const Color& colour) {
  Text* t = description.get();
  if (!t) return;
  t->gameObject().SetActive(true);
  ShowLocalisedOr(*t, row, kBuyText);
  t->color = colour;
}

void TruckBuyButton::HideDescription() {
  if (Text* t = description.get()) t->gameObject().SetActive(false);
}

void TruckBuyButton::SetCost(int cost, const Color& colour) {
  ::Show(moneyIcon, true);
  if (Text* t = costText.get()) {
    t->text = std::to_string(cost);
    t->color = colour;
  }
}

// Only the text is emptied and its object stays active, so SetCost can bring the price back by
// writing it.
void TruckBuyButton::HideCost() {
  ::Show(moneyIcon, false);
  if (Text* t = costText.get()) t->text.clear();
}

// [SECTION] Menu

GameObject* TruckMenu::Content() const {
  Transform* content = transform().Find("Content");
  return content ? &content->gameObject() : nullptr;
}

bool TruckMenu::IsOpen() const {
  const GameObject* content = Content();
  return content && content->activeSelf();
}

void TruckMenu::Update() {
  if (Input::GetKeyDown(KeyCode::J)) OpenTruckMenu();
}

void TruckMenu::OpenTruckMenu() {
  // "Content" is a child, so this component's own object can stay active while the menu is closed
  // and still hear the opening key.
  GameObject* content = Content();
  if (!content) {
    LogError(Str("TruckMenu on '", gameObject().name(), "': no child \"Content\"; nothing opens"));
    return;
  }
  content->SetActive(true);
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) {
    LogError("TruckMenu.OpenTruckMenu: no LevelManager in the scene; the rows stay empty");
    return;
  }
  truckUI.clear();
  // Passing true includes inactive rows. Without it, rows hidden at an earlier opening would be
  // missing and the row numbers would no longer match the trucks.
  for (TruckUI* row : gameObject().GetComponentsInChildren<TruckUI>(true)) truckUI.push_back(row);
  const int trucks = static_cast<int>(levels->gameStages.size());
  for (int i = 0; i < static_cast<int>(truckUI.size()); ++i) {
    TruckUI& row = *truckUI[i];
    // GetStage answers the last truck past the end: a spare row would sell that one twice.
    row.gameObject().SetActive(i < trucks);
    // Rows are filled again at each opening, which picks up trucks bought or switched since the
    // last one.
    if (i < trucks) row.Init(levels->GetStage(i));
  }
  if (static_cast<int>(truckUI.size()) != trucks)
    WarnOnce(Str("TruckMenu: ", truckUI.size(), " rows for ", trucks, " trucks; ",
                 truckUI.size() < static_cast<size_t>(trucks) ? "the later trucks are not listed"
                                                              : "the spare rows are hidden"));
}

void TruckMenu::CloseTruckMenu() {
  if (GameObject* content = Content()) content->SetActive(false);
}

// [SECTION] Menu button

void TruckMenuButton::OnEnable() {
  // The connection lasts only while the button is enabled, so the Refresh below catches up on
  // balance changes made in between.
  if (CurrencyManager* cash = CurrencyManager::instance.get())
    cashChanged_ = cash->onCurrencyUpdated.Connect([this] { Refresh(); });
  Refresh();
}

void TruckMenuButton::Refresh() {
  ReadyNotifier* badge = readyNotifier.get();
  if (!badge) return;
  // Cleared first, so the early return below leaves the badge off.
  badge->SetNotification(false);
  LevelManager* levels = LevelManager::instance.get();
  // Stage 1 is the second truck, so it exists only with at least two stages.
  if (!levels || levels->gameStages.size() < 2) return;
  const GameStage& second = levels->GetStage(1);
  badge->SetNotification(Balance() >= static_cast<float>(second.gameStageData.stageCost) &&
                         !second.isUnlocked);
}
