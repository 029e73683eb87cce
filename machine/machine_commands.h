// Attaching the machine commands' handlers to the built-in command table.
#pragma once

// Gives each machine command that is built its handler in the table RegisterBuiltinCommands
// filled (where it still stands as not built). 0 when an entry is missing: the built-in
// table was not registered first.
int RegisterMachineCommands();
