// The address sanitizer's options for every fuzz program; ASAN_OPTIONS still overrides
// them.
//
// A freed block waits in quarantine before it is handed out again, so a use after free
// finds it poisoned. The sanitizer's default quarantine of 256 MB makes nearly every
// allocation of a fuzz run a block never touched before (a page fault and a fill each),
// which took more than half of an input's time. An input of these programs frees far
// less than 16 MB, so a block stays poisoned through its own input and many after it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
