// The jog commands: L309 chooses the jog speed or step as the menu does; L310 and L311
// are the continuous and step jog moves the screen submits ("L90 L310", "L91 L311").
#pragma once

namespace machine {
// The menu commands L309 posts: T0-T2 the jog speeds, J0-J4 the jog steps.
constexpr int kMenuJogSlow = 32781;
constexpr int kMenuJogStep0001 = 32784;
}  // namespace machine

// T 0-2 or J 0-4, once the machine has stopped.
void CmdL309(char* text);
// Axis letters with targets: moved together at the jog speed of the jog mode, each
// axis's rapid acceleration scaled by its AXISVEL= A factor for the move.
void CmdL310(char* text);
// Axis letters with targets: moved at rapid rate (RAPIDJOG=1) or the feed rate.
void CmdL311(char* text);
