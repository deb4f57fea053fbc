// The runtime's configuration: the file beside the program and the settings derived from it.
#pragma once
#include <cstdint>
#include <string>

#include "base/path.h"
#include "base/string.h"

// The session's time-out when the configuration gives none.
inline constexpr int64_t kTimeoutDefaultSeconds = 300;

struct ServerConfig {
  Path zepDir;
  Path logFile;    // LogDir with "zepserver.log"
  Path cacheDir;
  Path dataDir;
  Path compiler;   // ZEPDir/bin/zeporb
  int32_t memoryKB = 0;
  int64_t timeoutSeconds = 0;
  bool logOn = false;
};

// The configuration file of the program at `programPath`: beside it, a final
// ".exe" replaced by ".cfg" or ".cfg" appended.
std::string config_path(const char* programPath);

// Loads the process's configuration from `fileName` and derives `config`.
// 0 with the fatal error's operand (HTML already) when the file cannot be
// loaded or ZEPDir is not defined.
int config_load(const char* fileName, ServerConfig& config, String& operand);

// The value of a key of the process's configuration, or null when missing.
const char* cfg_value(const char* key);
