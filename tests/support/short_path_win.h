// Paths for tests that start programs of their own: the build tree may lie under a path too long
// for a command line of fixed size, or for MAX_PATH, so such programs run from a short folder.
#pragma once

#include <string>

// The folder of the running test program, however long; "" when it cannot be read.
std::wstring ProgramFolder();

// A folder of this process's own at the top of drive C:, such as "C:\mn1234"; made when missing.
std::string ShortFolder();

// Copies the program `name` (ASCII) from ProgramFolder() into ShortFolder(); the copy's path, or
// "" when the copy failed.
std::string ShortCopyOfProgram(const char* name);

// Deletes ShortFolder() with the files in it, waiting up to five seconds for programs started from
// it to end.
void RemoveShortFolder();
