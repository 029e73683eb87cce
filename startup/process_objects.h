// The process-wide objects that exist before start-up and outlive the application's
// exit: built in a fixed order, torn down in the reverse order.
//
// The objects themselves are plain globals; building one puts it into its start state
// and tearing it down releases what it holds (ports closed, windows destroyed, texts
// freed). Neither step opens a file, the registry, a port or the card, and neither
// reports anything.
#pragma once

#include <functional>
#include <span>
#include <string_view>

struct ProcessObject {
    int order;  // place in the build order
    const char* name;
    void (*build)();
    void (*tearDown)();  // may be null
};

// The objects in build order.
std::span<const ProcessObject> ProcessObjects();

// Builds every object in order; at process exit (or a test's end) TearDownProcessObjects
// tears down those built, last first. Building again first tears down the earlier set.
void BuildProcessObjects();
void TearDownProcessObjects();

// Test hook: called with each object's name as it is built (true) or torn down (false).
void SetProcessObjectTrace(std::function<void(bool built, std::string_view name)> trace);
