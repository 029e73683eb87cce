// Translation lookups of messages and dialogs, and the dialog table each dialog reads
// when it opens.
#include "data/texts/app_object.h"
#include "data/texts/language_files.h"
#include "platform/files.h"

namespace {

// Works on tables and an exclusion list held by the application object, not on state of its own.
// All dialogs share one dialog table, which each successful load empties and refills, so a dialog
// must look up its texts before another dialog's file is read.
constexpr size_t kDialogLineChars = 255;

}  // namespace

const char* TranslateText(const char* text) {
    return app::FindExactTranslation(GetApp().m_MiscTexts, app::kMiscTextCount, text);
}

void ExcludeFromTranslation(int id, int clear) {
    ExcludedControls& excluded = GetApp().m_Excluded;
    if (clear != 0) {
        // Resetting the count is enough, because searches stop there and new ids overwrite the old
        // ones.
        excluded.count = 0;
        return;
    }
    if (excluded.count < app::kExcludedControlCount) {
        excluded.ids[excluded.count++] = id;
    }
}

bool IsExcludedFromTranslation(int id) {
    const ExcludedControls& excluded = GetApp().m_Excluded;
    for (int i = 0; i < excluded.count; ++i) {
        if (excluded.ids[i] == id) {
            return true;
        }
    }
    return false;
}

bool LoadDialogTextFile(const char* folder, const char* fileName) {
    // Null must be caught before OpenLanguageFile, whose string_view parameters cannot be built
    // from a null pointer.
    if (folder == nullptr || fileName == nullptr || fileName[0] == '\0') {
        return false;
    }
    FILE* file = app::OpenLanguageFile(folder, fileName);
    if (file == nullptr) {
        return false;
    }
    ReadDialogTextFile(file);
    CloseFileShared(file);
    return true;
}

void ReadDialogTextFile(std::FILE* file) {
    app::ReadPairFile(file, GetApp().m_DialogTexts, app::kDialogTextCount, kDialogLineChars);
}

const char* LookupDialogText(const char* text) {
    return app::FindExactTranslation(GetApp().m_DialogTexts, app::kDialogTextCount, text);
}
