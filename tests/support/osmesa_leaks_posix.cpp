// Mesa's off-screen driver keeps the buffers of a made-current surface until the process ends;
// the leak checker of the sanitized build is told so, and nothing else is hidden from it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\n";
}
