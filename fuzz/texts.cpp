// The message and language file readers on the fuzzer's bytes, read as a file held in
// memory, then the lookups that read the table the file filled. The first byte picks the file by its
// value modulo 5: '0' messages, '1' menu texts, '2' miscellaneous texts, '3' tooltips,
// '4' a dialog's texts; the rest is the file.
//
// The application object is set up once. Every reader but the messages empties its
// table before it reads, and the message table goes back to the defaults from a copy,
// so no input sees what an earlier one read; each input looks only into the table its
// own file filled.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/texts/texts.h"
#include "files/user_data/state.h"
#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"

namespace {

constexpr int kFileKinds = 5;

// Texts that the tables' seeds translate, and some they do not.
constexpr const char* kLookups[] = {"Start", "File", "Cycle Start", ""};

volatile std::size_t g_Sink = 0;

void Use(const char* text) {
    if (text == nullptr) return;
    g_Sink = g_Sink + std::char_traits<char>::length(text);
    if (fuzzing::Digest::Of().On()) fuzzing::Digest::Of().Add(text);
}

MessageTableEntry g_DefaultMessages[app::kMessageCount];

bool SetUpOnce() {
    ResetAppState();
    LoadDefaultMessages(GetApp());
    std::memcpy(g_DefaultMessages, GetApp().m_MessageTable, sizeof g_DefaultMessages);
    fuzzing::Digest::Of().Clear();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    static const bool ready = SetUpOnce();
    (void)ready;
    const fuzzing::MemoryFile file = fuzzing::OpenInput(data + 1, size - 1);
    if (!file) return -1;
    CMorvexApp& app = GetApp();
    switch (data[0] % kFileKinds) {
        case 0:
            std::memcpy(app.m_MessageTable, g_DefaultMessages, sizeof g_DefaultMessages);
            app.ReadMessageFile(file.get());
            for (const MessageTableEntry& entry : app.m_MessageTable) Use(entry.text);
            break;
        case 1:
            app.ReadMenuTextFile(file.get());
            for (const char* text : kLookups) Use(app.LookupMenuText(text));
            break;
        case 2:
            app.ReadMiscTextFile(file.get());
            for (const char* text : kLookups) Use(TranslateText(text));
            break;
        case 3:
            app.ReadToolbarTextFile(file.get());
            for (int slot = 0; slot < app::kTooltipCount; ++slot) Use(app.GetToolbarText(slot));
            break;
        default:
            ReadDialogTextFile(file.get());
            for (const char* text : kLookups) Use(LookupDialogText(text));
            break;
    }
    g_MessageQueue.Clear();
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
