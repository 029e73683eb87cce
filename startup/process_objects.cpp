// The table of process-wide objects and their build and tear-down.
#include "startup/process_objects.h"

#include <cstring>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "files/user_data/positions.h"
#include "data/settings/settings.h"
#include "devices/serial_analog_module.h"
#include "devices/serial_ports.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"

namespace {

// Builds and tears down the process-wide globals from one constant table of function pointers.
// BuildProcessObjects walks the table forward and counts each finished entry;
// TearDownProcessObjects walks back from that count to zero, so it can be called at any stage and
// does nothing the second time. The count and the optional trace callback are shared through
// g_ProcessObjectState, and the table's row order alone sets the sequence.
void BuildFolderRecord() {
    std::memset(g_JobFileTypes, 0, sizeof g_JobFileTypes);
    std::memset(g_ProgramFolder, 0, sizeof g_ProgramFolder);
    std::memset(g_WorkFolder, 0, sizeof g_WorkFolder);
}

void BuildAxisLetterRecord() { std::memset(g_AxisLetters, 0, sizeof g_AxisLetters); }

void BuildMessageQueue() { g_MessageQueue.Clear(); }
void TearDownMessageQueue() { g_MessageQueue.Clear(); }

void BuildApp() { g_App.ResetToStartState(); }
void TearDownApp() {
    // Swapping with an empty temporary gives the text's memory to the temporary, which frees it at
    // once; clear() may keep the capacity.
    for (std::string& text : g_App.m_History.text) {
        std::string().swap(text);
    }
}

void BuildPositions() { g_Positions.ResetToStartState(); }
void TearDownPositions() { g_Positions.FreePositionRecords(); }

void BuildDriverLink() { ResetCardLinkState(); }
void TearDownDriverLink() { g_DriverLink.ReleaseAll(); }

void BuildDioBoards() { ResetDioBoards(); }

// The serial objects start closed and close when torn down.
void CloseAnalogModule() { g_SerialAnalogModule.Close(); }
void CloseAdMeterPort() { g_AdMeterPort.Close(); }
void CloseKeypadPort() { g_KeypadPort.Close(); }
void CloseMpgPort() { g_MpgPort.Close(); }
void CloseAutoGasPort() { g_AutoGasPort.Close(); }

// Objects of subsystems not built yet join this table at their place in the order.
constexpr ProcessObject kProcessObjects[] = {
    {3, "folder record", BuildFolderRecord, nullptr},
    {4, "axis letter record", BuildAxisLetterRecord, nullptr},
    {14, "g_MessageQueue", BuildMessageQueue, TearDownMessageQueue},
    {15, "g_App", BuildApp, TearDownApp},
    {17, "g_Positions", BuildPositions, TearDownPositions},
    {29, "g_SerialAnalogModule", CloseAnalogModule, CloseAnalogModule},
    {31, "g_DriverLink", BuildDriverLink, TearDownDriverLink},
    {35, "g_DioBoards", BuildDioBoards, nullptr},
    {43, "g_AdMeterPort", CloseAdMeterPort, CloseAdMeterPort},
    {44, "g_KeypadPort", CloseKeypadPort, CloseKeypadPort},
    {46, "g_MpgPort", CloseMpgPort, CloseMpgPort},
    {48, "g_AutoGasPort", CloseAutoGasPort, CloseAutoGasPort},
};

struct ProcessObjectState {
    // Entries 0 to builtCount - 1 of the table are the ones built now; 0 means that nothing is
    // left to tear down.
    int builtCount = 0;
    std::function<void(bool, std::string_view)> trace;
};

ProcessObjectState g_ProcessObjectState;

}  // namespace

std::span<const ProcessObject> ProcessObjects() { return kProcessObjects; }

void BuildProcessObjects() {
    TearDownProcessObjects();
    for (const ProcessObject& object : kProcessObjects) {
        object.build();
        // Counted only after build() has returned, so a tear-down never reaches an entry whose
        // build did not finish.
        ++g_ProcessObjectState.builtCount;
        if (g_ProcessObjectState.trace) {
            g_ProcessObjectState.trace(true, object.name);
        }
    }
}

void TearDownProcessObjects() {
    while (g_ProcessObjectState.builtCount > 0) {
        // The count is lowered before it is used as the index: with all 12 entries built, the
        // first pass takes index 11, g_AutoGasPort.
        const ProcessObject& object = kProcessObjects[--g_ProcessObjectState.builtCount];
        if (object.tearDown != nullptr) {
            object.tearDown();
        }
        // Entries without a tear-down function are reported too, so a trace of a full run shows
        // the same names in both directions.
        if (g_ProcessObjectState.trace) {
            g_ProcessObjectState.trace(false, object.name);
        }
    }
}

void SetProcessObjectTrace(std::function<void(bool built, std::string_view name)> trace) {
    // Replaces any earlier callback; an empty function turns the tracing off.
    g_ProcessObjectState.trace = std::move(trace);
}
