// UTF-16 and UTF-8, both ways, for the text that crosses the Windows API in UTF-16: the
// program's arguments, file names and what is written to a console. Inside, the program holds
// UTF-8 whatever the system's code page; these are the only places where it changes form.
#pragma once

#include <string>
#include <string_view>

// Returns text as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);
// Returns text as UTF-16; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::wstring wideFromUtf8(std::string_view text);
