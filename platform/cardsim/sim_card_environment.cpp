// The simulated card as the environment asks for it (MORVEX_SIMCARD).
#include <cstdlib>

#include "platform/cardsim/sim_card.h"

namespace cardsim {

// Turns the environment variable into a card configuration and a card; unset and empty differ,
// since only an unset variable yields no card.
std::optional<SimCardConfig> SimCardConfigFromEnvironment() {
  const char* value = std::getenv(kSimCardVariable);
  if (value == nullptr) {
    return std::nullopt;
  }
  SimCardConfig config;
  // Copied because a later change to the environment may overwrite the text getenv points to.
  const std::string text = value;
  if (!text.empty() && text != "1") {
    config.identity = text;
  }
  return config;
}

std::unique_ptr<SimCard> MakeSimCardFromEnvironment() {
  const std::optional<SimCardConfig> config = SimCardConfigFromEnvironment();
  if (!config) {
    return nullptr;
  }
  auto card = std::make_unique<SimCard>(*config);
  card->SetAdVoltage(0.0);
  return card;
}

}  // namespace cardsim
