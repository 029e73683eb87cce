// The debounced state of the machine's inputs, from the raw port bytes the card reports.
#pragma once

// One poll (input monitor, every millisecond): the raw inputs read through the card
// link, then each configured input's counter moved one step towards what it reads. The
// counter runs between 0 and the input's debounce limit and the state changes only at
// its ends, so a short spike or drop-out is filtered out.
void DebounceInputs();
