// The wildcard match of LIKE() and of RELEASE/SAVE ... LIKE and EXCEPT.
#pragma once

// True when the whole text matches the pattern: '*' matches any run of
// characters (also none), '?' any one character, every other byte itself
// (case counts). Both are byte runs of the given lengths.
bool wildcard_match(const char* pattern, int patternLength, const char* text, int textLength);
