// Definitions of the display queue's process-wide state and its reset.
#include "motion/display/display_state.h"

#include <chrono>
#include <thread>

#include "motion/display/display_queue.h"

// Holds the ring pointer, the positions and the writers' remembered values, and puts them back for
// a fresh start. ResetDisplayState frees the ring, clears the scalars and leaves the per-axis
// arrays to ResetDisplayValues.
unsigned char* g_DisplayBuffer = nullptr;
std::atomic<int> g_DisplayWritePos{0};
std::atomic<int> g_DisplayReadPos{0};
std::mutex g_DisplayReadLock;
std::atomic<int> g_ViewHandshake{0};

int g_LineTextOn = 1;

std::int32_t g_DisplayMotionCode = kDisplayNoValue;
float g_DisplaySpeed[kDisplayAxes][kDisplaySpeedSlots];
std::int32_t g_DisplaySpindleSpeed = kDisplayNoValue;
std::int32_t g_DisplayProgress = kDisplayNoValue;
float g_DisplayWorkOffset[kDisplayAxes];

DisplayPauseFunction g_DisplayPause = SleepOneMillisecond;

void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

void ResetDisplayValues() {
    for (auto& slots : g_DisplaySpeed) {
        // A speed of 0 differs from -1, so after a reset even a zero feed passes the change filter
        // in WriteDisplayAxisSpeed.
        for (float& speed : slots) speed = -1.0f;
    }
    for (float& offset : g_DisplayWorkOffset) offset = 0.0f;
}

void ResetDisplayState() {
    FreeDisplayQueue();
    g_DisplayWritePos = 0;
    g_DisplayReadPos = 0;
    g_ViewHandshake = 0;
    // A pause function installed by a test is dropped here too.
    g_DisplayPause = SleepOneMillisecond;
    g_LineTextOn = 1;
    g_DisplayMotionCode = kDisplayNoValue;
    g_DisplaySpindleSpeed = kDisplayNoValue;
    g_DisplayProgress = kDisplayNoValue;
    ResetDisplayValues();
}
