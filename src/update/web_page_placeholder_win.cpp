// Until web pages can be opened, nothing is opened.
#include "update/web_page.h"

void OpenWebPage(const char*, bool) {}
