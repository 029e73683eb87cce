// Small duties of every pass and of the end of the engine step: the serial D/A word and
// the output side of the A/D handshake.
#pragma once

// Pass body: a word made ready at the end of the last step is shifted out; the A/D
// convert line is lowered or raised as the controller's handshake asks.
void KpPassOutputDuties();
// End of the engine step: true when a posted serial word took over the output register
// write (the select line raised); false leaves the engine to write OutputWord.
bool KpSerialWordTakesOutput();
