// One engine pass: the run flag, the checks and requests of the running record, the stop
// sequence, one tick of the idle or running pass and its card commands, and the start of
// the next record.
#pragma once

void KpPassBody();
