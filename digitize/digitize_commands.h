// Attaching the probing and digitizing commands' handlers to the built-in command table.
#pragma once

// Gives each probing, grid and adjust-axis command its handler in the table
// RegisterBuiltinCommands filled. 0 when an entry is missing: the built-in table was not
// registered first.
int RegisterDigitizeCommands();
