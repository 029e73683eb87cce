// The output commands M11 to M14 and the job side's switching of outputs: the pending
// port image that the next motion record carries, and the settle dwells around it.
#pragma once

namespace machine {
constexpr int kOutputCount = 128;
// SetOutput codes: on or off, with or without the settle dwells.
constexpr int kOutputOnSettle = 2011;
constexpr int kOutputOffSettle = 2012;
constexpr int kOutputOn = 2013;
constexpr int kOutputOff = 2014;
constexpr double kSettleSeconds = 0.06;
}  // namespace machine

// Output states a Simulate or View pass switched (1 on, 0 off, -1 untouched); element
// n - 1 is output n. The machine's image is never touched while previewing.
extern int g_PreviewOutputs[machine::kOutputCount];

// Output `output` (1 to 128) on or off in the pending port image, marked for the next
// flush; numbers outside 1 to 128 and unknown codes change nothing. Job thread.
void SetOutput(int output, int code);
// Queues what the line's SetOutput calls changed: the pending port values into the
// current motion record, between two 0.06 s dwells when a settle was asked. The marks
// are cleared by the line executor, not here.
void FlushOutputs();

// M11 (O first output, N count, D data bits of the output group, then C outputs on with
// settle), M12 (C outputs off with settle), M13 (on, no settle), M14 (off, no settle).
// Several of them on one line share one execute stage and one flush.
void CmdM11(char* text);
void CmdM12(char* text);
void CmdM13(char* text);
void CmdM14(char* text);

void ResetOutputCommands();
