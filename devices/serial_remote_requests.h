// The view's side of the serial remote control (UM_SERIAL_MPG): jogs, override, spindle
// and job steps from the thread's accumulators, the replies, the job run and the fixed
// program lines. Screen's thread; what only the screen has (its submit and its spindle
// slider) it asks of SerialRemoteScreen.
#pragma once

#include <cstdint>
#include <string>

class SerialRemoteScreen {
public:
    virtual ~SerialRemoteScreen() = default;
    // CncDoc::SubmitCommand.
    virtual void SubmitCommand(const std::string& text, int direct, int showLines) = 0;
    // The spindle slider's position (0 to 100); false when the screen has none.
    virtual bool SpindleSliderPosition(float& position) = 0;
    // Moves the spindle slider and its control to `position`; the slider's refresh
    // sends the speed.
    virtual void MoveSpindleSlider(float position) = 0;
};

// UM_SERIAL_MPG requests 1 to 12 (the view handles -1, -1 itself).
void OnSerialMpg(SerialRemoteScreen& screen, std::intptr_t wParam, std::intptr_t lParam);

// The 17-byte replies, formatted whole (the line feed past byte 17 is never sent).
std::string RemotePositionReply(int slot, float position);
std::string RemoteOverrideReply(int percent);
std::string RemoteSpindleReply(int rpm);
std::string RemoteJobNameReply(const std::string& name);
std::string RemoteOutputsReply(int first, int second, int third);

// The output states last sent back to 0 (the thread's start).
void ResetRemoteOutputStates();
