// The spindle's outputs besides the macro file: the card D/A through its map, the
// frequency output and the PWM output, scaled directly or through its map; how an S word,
// start-up and the screen set them, and the D/A word's hand-over to the engine.
#pragma once

#include <cstdint>

namespace machine {
// Spindle output kinds of "SPINDLE=" T.
constexpr int kSpindleDac = 1;
constexpr int kSpindleMacro = 2;
constexpr int kSpindleFrequency = 3;
constexpr int kSpindlePwm = 4;
constexpr int kSpindlePwmDac = 5;
// The clock the frequency divisor and the PWM period count.
constexpr float kSpindleClockHz = 4'000'000.0f;
// The engine's record command that posts a D/A word.
constexpr int kCommandDacWord = 11;
}  // namespace machine

// The PWM duty (fraction) of the last SpindleToDac.
extern float g_PwmDuty;
// Whether the frequency output's counter was started (message 28); until then a new
// frequency starts it instead of updating it.
extern int g_FreqOutputStarted;
void ResetSpindleOutput();

// Hands the D/A code's word to the engine to shift out. 1 when posted; 0 without a card
// D/A, or when a word is still waiting and `force` is 0 (a forced post replaces it).
// Any thread.
int PostDacValue(int force);

// The PWM compare count for g_SpindleSpeed (kind 4), stored as the PWM duty word; the
// caller sends the PWM message.
void SpindleToDac();
// The PWM compare count for the PWM map value (kind 5), stored as the PWM duty word.
void SpindlePercentToDac();

// Counter 2's divisor for `hz`: 0 (the pin stands still) at 0 Hz or below, and held at
// 65,535 below the lowest frequency the counter divides to, so a speed can always slow or
// stop the spindle.
std::uint16_t FrequencyDivisor(float hz);

// The S word's output for g_SpindleSpeed by the spindle's output kind (1, 3, 4, 5);
// others and outputs not configured are left alone. The D/A changes where the program
// is, through a record; the timer outputs change now (the S word waited for the
// machine); the serial D/A module is sent the value at once. Job thread.
void SetSpindleOutput();

// Start-up's spindle output once the card runs: the start speed or start value reaches
// the output kind's output.
void StartSpindleOutputs();
// Start-up's serial D/A module ("DA=" T 2), with or without the card: opened with the
// start value (from the start speed for spindle kinds 1 and 2); a module that does not
// answer switches the D/A output off and reports notice 71.
void StartSerialDac();
