// Opening web pages for the user: through the shell, or by starting the registered browser and
// waiting for it to end.
#pragma once

// Appends the program's query text to the address and opens it. With browserAndWait the
// registered browser is started directly and the call returns when it has ended.
void OpenWebPage(const char* address, bool browserAndWait);

// Opens the address with the shell's "open" verb, falling back to starting the registered browser
// without waiting. False when neither worked (the error box has then been shown).
bool OpenDocument(const char* address);

// Starts the browser registered for "http" with the address appended to its command line, and
// with wait returns only after that process has ended. False, after showing the error box
// "Error Opening Web Browser", when the command cannot be read, does not fit its buffer, or
// cannot be started.
bool OpenWithBrowser(const char* address, bool wait);
