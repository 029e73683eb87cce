// The message and language file readers on a file of the fuzzer's bytes, then the
// lookups that read the tables they fill. The first byte picks the file by its value
// modulo 5: '0' messages, '1' menu texts, '2' miscellaneous texts, '3' tooltips,
// '4' a dialog's texts; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/settings/settings.h"
#include "app/texts/app_object.h"
#include "app/texts/message_queue.h"
#include "app/texts/messages.h"
#include "app/texts/texts.h"
#include "app/user_data/state.h"
#include "fuzz/fuzz_folder.h"

namespace {

constexpr char kFileName[] = "TEXTS.TXT";
constexpr int kFileKinds = 5;
constexpr int kDialogKind = 4;

// Texts that the tables' seeds translate, and some they do not.
constexpr const char* kLookups[] = {"Start", "File", "Cycle Start", "", "Abort (Esc)", "E", "Units"};

volatile std::size_t g_Sink = 0;

void Use(const char* text) {
    if (text != nullptr) g_Sink = g_Sink + std::char_traits<char>::length(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    ResetAppState();
    LoadDefaultMessages(GetApp());
    const std::string& folder = fuzzing::ProgramFolder().Path();
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.c_str());
    fuzzing::WriteInput(kFileName, data + 1, size - 1);
    CMorvexApp& app = GetApp();
    switch (data[0] % kFileKinds) {
        case 0: app.LoadMessageFile(kFileName); break;
        case 1: app.LoadMenuTextFile(kFileName); break;
        case 2: app.LoadMiscTextFile(kFileName); break;
        case 3: app.LoadToolbarTextFile(kFileName); break;
        case kDialogKind: LoadDialogTextFile(folder.c_str(), kFileName); break;
    }
    for (const char* text : kLookups) {
        Use(TranslateText(text));
        Use(app.LookupMenuText(text));
        Use(LookupDialogText(text));
    }
    for (int slot = 0; slot < app::kTooltipCount; ++slot) Use(app.GetToolbarText(slot));
    for (const MessageTableEntry& entry : app.m_MessageTable) Use(entry.text);
    g_MessageQueue.Clear();
    return 0;
}
