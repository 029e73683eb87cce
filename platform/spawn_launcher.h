// Starting outside programs by name: an argument vector handed straight to the new
// program, never a command line read by a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/operator_services.h"

namespace platform {

// The file a program name starts. A trailing ".exe" (any case) is dropped, so a setting
// naming X.exe starts X. A name with a folder is taken relative to `folder`; a bare name
// is the file of that name in `folder` when there is one, else it stays bare and is
// looked for along PATH; a bare name no PATH folder holds as written becomes the full path
// of the program a PATH folder holds with case ignored (settings are upper-cased). Names
// go through the path resolver.
std::string ResolveProgram(std::string_view program, std::string_view folder);

// Starts the program ResolveProgram names, with `args` after its own name and `folder`
// (resolved) as its current folder; the child inherits only the standard streams and
// default signal handling. Returns its process id, or -1 with errno set when it could not
// be started. The caller reaps the child.
pid_t SpawnProgram(std::string_view program, const std::vector<std::string>& args,
                   std::string_view folder);

// The launcher of the running program: starts, does not wait, and reaps each child on a
// thread of its own so no finished program lingers.
class SpawnLauncher final : public Launcher {
public:
    bool Start(std::string_view program, const std::vector<std::string>& args,
               std::string_view folder) override;
};

}  // namespace platform
