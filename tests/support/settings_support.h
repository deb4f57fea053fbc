// Test helpers over the SET settings record and counted texts.
#pragma once
#include <string>

#include "base/string.h"
#include "vm/set_settings.h"

// The record as a run starts with it: the initial contents, then what the
// run start-up applies over them.
inline SetSettings run_start_settings() {
  SetSettings s;
  set_settings_reset(s);
  session_defaults(s);
  national_defaults(s);
  return s;
}

inline std::string text_of(const String& s) { return std::string(s.Text(), s.Length()); }
