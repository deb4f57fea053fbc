// The runtime's configuration keys, their defaults and their limits.
#include "web/server_config.h"

#include "base/cfg_file.h"
#include "base/lasting.h"
#include "base/program_files.h"
#include "web/html_escape.h"

namespace {

constexpr int32_t kMemoryMinKB = 1500;
constexpr int32_t kMemoryMaxKB = 10000;
constexpr int64_t kTimeoutMin = 5;
constexpr int64_t kTimeoutMax = 3600;

// The one configuration of the process: config_load fills it, and the helpers below and cfg_value
// read from it, so they are called after a load.
Lasting<CfgFile> config;

// The key's text, or `zepDir` with `component` when it is missing or empty.
void dir_or_default(Path& dir, const char* key, const Path& zepDir, const char* component) {
  const char* value = config->GetText(key);
  if (value && *value) {
    dir.Assign(value);
    return;
  }
  dir.Assign(zepDir);
  dir.Append(component);
}

int32_t memory_kb() {
  // A value outside the limits is moved to the nearer one: 500 gives 1500, 20000 gives 10000.
  int kb = config->GetInt("Memory");
  if (kb < kMemoryMinKB) return kMemoryMinKB;
  if (kb > kMemoryMaxKB) return kMemoryMaxKB;
  return kb;
}

int64_t timeout_seconds() {
  const char* value = config->GetText("Timeout");
  // An empty value counts as a missing one.
  if (!value || !*value) return kTimeoutDefaultSeconds;
  int64_t seconds = config->GetInt("Timeout");
  // A negative number selects the default and not the minimum: -1 gives 300 seconds, while 0 gives
  // 5 and 7200 gives 3600.
  if (seconds < 0) return kTimeoutDefaultSeconds;
  if (seconds < kTimeoutMin) return kTimeoutMin;
  if (seconds > kTimeoutMax) return kTimeoutMax;
  return seconds;
}

}  // namespace

std::string config_path(const char* programPath) { return beside_program(programPath ? programPath : "", ".cfg"); }

int config_load(const char* fileName, ServerConfig& out, String& operand) {
  String error;
  if (!config->Load(fileName, error)) {
    operand = error + ": " + html_escape_markup(fileName);
    return 0;
  }
  const char* zepDir = config->GetText("ZEPDir");
  if (!zepDir || !*zepDir) {
    operand = "ZEPDir not defined";
    return 0;
  }
  // This comes before the dir_or_default calls, which build on out.zepDir when their key is
  // missing or empty.
  out.zepDir.Assign(zepDir);
  dir_or_default(out.logFile, "LogDir", out.zepDir, "log");
  // Until here logFile holds only the directory. With ZEPDir /zep and no LogDir it goes from
  // /zep/log to /zep/log/zepserver.log.
  out.logFile.Append("zepserver.log");
  dir_or_default(out.cacheDir, "CacheDir", out.zepDir, "cache");
  // The Cache key is accepted and has no effect.
  out.memoryKB = memory_kb();
  out.logOn = config->GetBool("Log") != 0;
  out.timeoutSeconds = timeout_seconds();
  dir_or_default(out.dataDir, "DataDir", out.zepDir, "data");
  out.compiler.Assign(out.zepDir);
  out.compiler.Append("bin");
  out.compiler.Append("zeporb");
  return 1;
}

const char* cfg_value(const char* key) { return config->GetText(key); }
