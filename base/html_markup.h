// Markup escaping: texts from a request or a file name made safe inside a page.
//
// Only & < > and the double quote change; every other byte stays. The web
// host's error pages and the virtual machine's error block both escape
// through here.
#pragma once
#include <string_view>

#include "base/string.h"

// The entity of a markup character, or an empty view for any other byte.
std::string_view markup_entity(unsigned char c);

// The text with its markup characters replaced by their entities.
String html_escape_markup(const char* text);
