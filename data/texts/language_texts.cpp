// The start-up language tables of the application object: menu texts, toolbar
// tooltips and miscellaneous texts.
#include <cstring>
#include <strings.h>

#include "data/texts/app_object.h"
#include "data/texts/language_files.h"
#include "data/settings/settings.h"
#include "platform/files.h"

namespace {

// Start-up pair files may have longer lines than the per-dialog files.
constexpr size_t kStartupLineChars = 511;

// Ties a key from the file to the default tooltip. An entry's position in kTooltipSlots is also
// its index in m_TooltipTexts, so moving an entry moves its text to another slot.
struct TooltipSlot {
    const char* key;
    const char* text;
};

// In slot order; a key part is matched against each key over the key's own length, so
// the order decides between keys that begin alike (RESTARTX is RESTART's).
constexpr TooltipSlot kTooltipSlots[app::kUsedTooltipCount] = {
    {"RUN", "Start (Return)"},
    {"RESTART", "Restart (Ctrl+R)"},
    {"SINGLESTEP", "Single Step (Ctrl+P)"},
    {"ABORT", "Abort (Esc)"},
    {"PAUSE", "Pause (Space)"},
    {"OPEN", "Open (Ctrl+O)"},
    {"HISTORY", "View history (TAB)"},
    {"EDIT", "Edit (Ctrl+E)"},
    {"SIM", "Simulate (Ctrl+S)"},
    {"VIEW", "View (Ctrl+V)"},
    {"SOFTLIM", "Soft Limits (Ctrl+L)"},
    {"START", "Start Manually Digitized File"},
    {"RAPID", "Insert a Rapid Move (Ctrl+J)"},
    {"FEED", "Insert a Feed Move (Ctrl+F)"},
    {"ARC", "Add Arc Point (Ctrl+A)"},
    {"CLSSHAPE", "Close Current Shape (Ctrl+D)"},
    {"UNDO", "Undo Last Move (Ctrl+U)"},
    {"SAVE", "Save Manually Digitzed File (Ctrl+W)"},
};

}  // namespace

// When no file opens, the menu table keeps what it held; ReadPairFile empties it only once there
// is a file to read.
void CMorvexApp::LoadMenuTextFile(const char* name) {
    if (FILE* file = app::OpenLanguageFile(g_ProgramFolder, name)) {
        ReadMenuTextFile(file);
        CloseFileShared(file);
    }
}

void CMorvexApp::LoadMiscTextFile(const char* name) {
    if (FILE* file = app::OpenLanguageFile(g_ProgramFolder, name)) {
        ReadMiscTextFile(file);
        CloseFileShared(file);
    }
}

void CMorvexApp::ReadMenuTextFile(std::FILE* file) {
    app::ReadPairFile(file, m_MenuTexts, app::kMenuTextCount, kStartupLineChars);
}

void CMorvexApp::ReadMiscTextFile(std::FILE* file) {
    app::ReadPairFile(file, m_MiscTexts, app::kMiscTextCount, kStartupLineChars);
}

void CMorvexApp::LoadToolbarTextFile(const char* name) {
    FILE* file = app::OpenLanguageFile(g_ProgramFolder, name);
    // Called even with a null file, because this call also puts the default tooltips in place.
    ReadToolbarTextFile(file);
    if (file != nullptr) {
        CloseFileShared(file);
    }
}

void CMorvexApp::ReadToolbarTextFile(std::FILE* file) {
    // Clears all 20 slots, so the two without a key read as empty strings.
    std::memset(m_TooltipTexts, 0, sizeof m_TooltipTexts);
    for (int slot = 0; slot < app::kUsedTooltipCount; ++slot) {
        app::CopyText(kTooltipSlots[slot].text, m_TooltipTexts[slot]);
    }
    if (file == nullptr) {
        return;
    }
    std::string line;
    while (app::ReadLinePiece(file, line, kStartupLineChars)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string_view text(line);
        // With `keep` at 0 the key part may shrink to nothing, and it then matches no slot, since
        // no key is empty. "RUN" followed by a TAB before the '=' still gives "RUN".
        const std::string_view keyPart = app::TrimLineEnds(text.substr(0, equals), 0);
        for (int slot = 0; slot < app::kUsedTooltipCount; ++slot) {
            // Case matters here: "OPEN=Datei" replaces slot 5, "open=Datei" changes nothing. A
            // later line for the same slot overwrites an earlier one, and nothing after the '='
            // leaves that tooltip empty.
            if (keyPart.starts_with(kTooltipSlots[slot].key)) {
                app::CopyText(app::TrimLineEnds(text.substr(equals + 1), 0), m_TooltipTexts[slot]);
                break;
            }
        }
    }
}

// Compares without regard to case and only over the length of the entry's source, so the first
// entry that begins `text` wins. A source "Open" matches "OPEN FILE", and its translation then
// stands for the whole text.
const char* CMorvexApp::LookupMenuText(const char* text) const {
    if (text == nullptr) {
        return nullptr;
    }
    for (const TextReplacement& entry : m_MenuTexts) {
        // An empty source has to be skipped: a comparison over zero characters counts as equal and
        // would match every text.
        if (entry.source[0] != '\0' &&
            strncasecmp(entry.source, text, std::strlen(entry.source)) == 0) {
            return entry.translation;
        }
    }
    return nullptr;
}

// Slots 18 and 19 are in range and give an empty string; null comes back only for a number outside
// 0 to 19.
const char* CMorvexApp::GetToolbarText(int n) const {
    if (n < 0 || n >= app::kTooltipCount) {
        return nullptr;
    }
    return m_TooltipTexts[n];
}
