// The selected entry of the job file list that the keypad terminal and the serial remote
// control step through (never both: the settings let only one of them have a port).
// The list itself is files/user_data/job_file_list.h; these calls take its lock.
#pragma once

#include <atomic>
#include <string>

// The selected entry, -1 while none is. The keypad thread or the screen's thread (the
// remote's requests); an atomic so either may read it.
extern std::atomic<int> g_JobListIndex;

// Rebuilds the list from `folder` in sort order `order` and selects its first entry (-1
// when it is empty).
void FillJobList(const std::string& folder, int order);
int JobListCount();
// The name of entry `index`; empty outside the list.
std::string JobListName(int index);
// The selected entry's name; empty when the list is empty or none is selected.
std::string SelectedJobName();
// `folder` + "/" + the selected name; empty when none is selected.
std::string SelectedJobPath(const std::string& folder);
// Frees the list and forgets the selection.
void ClearJobList();
