// The pendant tests' machine.
#include "pendant_view_fixture.h"

#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "files/settings_file/ini_finish_devices.h"
#include "data/state/run_state.h"
#include "data/texts/message_queue.h"
#include "devices/pendant_host_state.h"
#include "data/shared/shared_fields.h"

namespace pendanttest {

// Gives the pendant tests a machine with axes X, Y and Z and a pendant of type 1, and resets the
// pendant state again afterwards. The axis letters and count are set before BuildPendantAxisMap is
// called. ReportedLines empties the message queue as it reads, so a second call returns just the
// newer lines.
void PendantTest::SetUp() {
    HeightBlockTest::SetUp();
    ResetPendantHostState();
    std::strcpy(g_AxisLetters, "XYZ");
    g_PendantType = 1;
    g_PendantAxisCount = 4;
    g_PendantAxisLetters[0] = '\0';
    BuildPendantAxisMap();
    g_PendantHost.type = 1;
}

void PendantTest::TearDown() {
    ResetPendantHostState();
    g_JogContinuous = 0;
    HeightBlockTest::TearDown();
}

void PendantTest::Busy(bool busy) { Store(block_, shm::QueueRunFlag, busy ? 1 : 0); }

std::vector<std::string> PendantTest::ReportedLines() {
    std::vector<std::string> lines;
    CCmdDisplayMsg line;
    while (!g_MessageQueue.IsEmpty()) {
        g_MessageQueue.Front(line);
        g_MessageQueue.Pop();
        lines.push_back(line.text);
    }
    return lines;
}

// The wheel goes through eight bits first, so a negative count cannot spill into the selector: key
// 1, selector 2, wheel -1 gives 0xFF020001.
std::intptr_t Type1Word(int key1, int selector, int wheel) {
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(key1) | (static_cast<std::uint32_t>(selector) << 16) |
                                      (static_cast<std::uint32_t>(static_cast<std::uint8_t>(wheel)) << 24));
}

}  // namespace pendanttest
