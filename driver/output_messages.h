// Outputs at set-up (message 19): the card's output word and the add-on ports read back,
// the configured start-up states applied and every output port written once.
#pragma once

void KpRefreshOutputs();
