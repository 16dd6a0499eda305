// CurrencyUI: the cash counter. It shows the balance whenever it changes, written the way a
// single-precision number is by default: at most 7 significant digits, no thousands separator,
// no currency sign (the counter's art carries the coin).
#pragma once

#include <string>

#include "engine/scene.h"
#include "engine/signal.h"

class Text;

class CurrencyUI : public Component {
 public:
  // Subscribes to the cash manager's balance notification and shows the balance once.
  void Start() override;
  void OnDestroy() override { subscription_.Disconnect(); }

  void Refresh();
  static std::string Format(float cash);

  Ref<Text> currencyText;  // authored

 private:
  ScopedConnection subscription_;
};
