// L42: the slowdown over the last part of every feed move, set from a job. Waits for the
// machine to stop; acts outside previews.
#pragma once

// L42 D distance P percentage (strictly between 0 and 100, else error 33; D without P is
// error 23); without D and P the slowdown is off.
void CmdL42(char* text);
