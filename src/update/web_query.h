// The texts behind opening a web page: the query appended to every address, and the browser's
// command line and error message built in their fixed buffers.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t BROWSER_COMMAND_SIZE = 260;
constexpr size_t BROWSER_MESSAGE_SIZE = 1024;

// Replaces every occurrence of search (which must not be empty) from left to right, resuming
// after each inserted replacement, so a replacement is never searched again.
std::string ReplaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement);

// The query text appended to every address: prefix, program name, label and version, made safe
// in an address by the two substitution pairs.
std::string BuildWebQuery();

// The browser's command line: the registered one cut at "-nohome", then " " and the address.
// False, out untouched, when the result would not fit in outSize bytes.
bool BuildBrowserCommand(const char* registered, const char* address, char* out, size_t outSize);

// The error box's text naming the address. When the address does not fit in outSize bytes, the
// text ends after "started." instead, so that no shortened address is shown as if it were whole.
void BuildBrowserMessage(const char* address, char* out, size_t outSize);
