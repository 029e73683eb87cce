// Language texts: the translation tables read from the language files and the lookups
// every caption, menu item, tooltip and message box goes through.
#pragma once

#include <cstdio>

namespace app {
constexpr int kTextSize = 256;
constexpr int kMenuTextCount = 100;
constexpr int kTooltipCount = 20;
// Tooltip slots that have a key and a default text; the rest stay empty.
constexpr int kUsedTooltipCount = 18;
constexpr int kMiscTextCount = 1000;
constexpr int kDialogTextCount = 1000;
constexpr int kExcludedControlCount = 100;
}  // namespace app

// One source text and its translation; an entry with an empty source is free.
struct TextReplacement {
    char source[app::kTextSize];
    char translation[app::kTextSize];
};

// Controls whose texts the next dialog translation leaves alone.
struct ExcludedControls {
    int ids[app::kExcludedControlCount];
    int count;
};

// The translation of a text from the miscellaneous table (exact, case-sensitive match),
// or the text itself. The result lives as long as the process or the caller's text.
// Safe from any thread once start-up has loaded the table.
const char* TranslateText(const char* text);

// clear != 0 empties the exclusion list; else appends `id` (ignored once 100 are held).
void ExcludeFromTranslation(int id, int clear);
// Whether a dialog's control keeps its own text.
bool IsExcludedFromTranslation(int id);

// Reads one dialog's language file (the LANGUAGE sub-folder of `folder` first, then
// `folder` itself) into the dialog table, emptied first. Returns false and leaves the
// table untouched when neither file opens; the dialog then keeps its own texts.
bool LoadDialogTextFile(const char* folder, const char* fileName);
// The same reader on a file already open for reading, which stays open.
void ReadDialogTextFile(std::FILE* file);
// The translation of a dialog text from the dialog table, or the text itself.
const char* LookupDialogText(const char* text);
