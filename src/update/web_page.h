// Opening web pages for the user: through the shell, or by starting the registered browser and
// waiting for it to end.
#pragma once

// Appends the program's query text to the address and opens it. With browserAndWait the
// registered browser is started directly and the call returns when it has ended.
void OpenWebPage(const char* address, bool browserAndWait);
