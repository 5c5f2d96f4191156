// The registry commands of the probes the whole-program tests run inside their Wine prefixes
// (tests/e2e/saver_probe, tests/installer/setup_probe): one way to read, write and seed values,
// whatever the program under test. Keys are written "HKCU\Path" or "HKLM\Path" and always opened
// in the 64-bit view. Commands:
//   get KEY NAME              prints a value: "dword N", "sz TEXT", "multi A|B|" (each string
//                             ended by "|"), "float X" (four binary bytes, in full precision),
//                             else "type N"; exit 1 when absent
//   set KEY NAME dword N      writes a value, making the key when needed; also set KEY NAME sz
//                             TEXT (the text as the command line holds it in Unicode, so that a
//                             name outside the code page arrives whole) and set KEY NAME float X
//                             (the four bytes of a float, as the settings store keeps one)
//   seed KEY NAME TYPE HEX    writes the bytes HEX ("" for none) as a value of type TYPE (a
//                             number), as they are: texts need not end in a null
//   dump KEY                  prints every value as "TYPE HEX NAME", a line each (the name
//                             last, since it may hold spaces)
//   remove KEY                deletes the key and all below it; exit 0 also when it is absent
//   has KEY                   exit 0 when the key exists, 1 when not
//   count KEY NAME TEXT       prints how many subkeys of KEY hold TEXT in their value NAME
#pragma once

// Runs the registry command of argv[1 ...] (argv[0] is the program). Returns false when argv
// names none, else true with the command's exit code in *exitCode.
bool RunRegistryCommand(int argc, char** argv, int* exitCode);
