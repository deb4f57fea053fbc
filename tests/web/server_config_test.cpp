// The configuration of the process in the process: the keys' defaults and limits and the directories derived from ZEPDir.
#include "web/server_config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// Each check writes a configuration text to a file, loads it with config_load and compares what
// comes out. The result code, the filled configuration and the error text are kept together, so
// one call yields all three. The error text is compared when the code is 0, the settings when it
// is 1.
struct Loaded {
  int ok = 0;
  ServerConfig config;
  std::string operand;
};

Loaded load(const TempDir& dir, const std::string& text) {
  std::string file = dir.file("zepserver.cfg");
  write_file(file, text);
  Loaded l;
  String operand;
  l.ok = config_load(file.c_str(), l.config, operand);
  l.operand = operand.Text();
  return l;
}

TEST(ServerConfig, MemoryAndTimeOutDefaultsAndLimits) {
  struct Case {
    std::string lines;
    int32_t memory;
    int64_t timeout;
  };
  // Memory below its range falls back to 1500, while 20000 is cut to 10000. A negative time-out
  // gives the default 300, but 0 and text without digits give the minimum 5; "60s" counts as 60.
  const Case cases[] = {
      {"", 1500, 300},
      {"Memory=100\nTimeout=-5\n", 1500, 300},
      {"Memory=20000\nTimeout=0\n", 10000, 5},
      {"Memory=4096\nTimeout=9999\n", 4096, 3600},
      {"Memory=\nTimeout=\n", 1500, 300},
      {"memory=1500\ntimeout=3600\n", 1500, 3600},
      {"Memory=10000\nTimeout=60s\n", 10000, 60},
      {"Memory=abc\nTimeout=abc\n", 1500, 5},
  };
  TempDir dir;
  for (const Case& c : cases) {
    Loaded l = load(dir, "ZEPDir=/srv/zep\n" + c.lines);
    ASSERT_EQ(l.ok, 1) << c.lines;
    EXPECT_EQ(l.config.memoryKB, c.memory) << c.lines;
    EXPECT_EQ(l.config.timeoutSeconds, c.timeout) << c.lines;
  }
}

void expect_paths(const Loaded& l, const char* log, const char* cache, const char* data) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(l.ok, 1);
  EXPECT_STREQ(l.config.logFile.Text(), log);
  EXPECT_STREQ(l.config.cacheDir.Text(), cache);
  EXPECT_STREQ(l.config.dataDir.Text(), data);
  EXPECT_STREQ(l.config.compiler.Text(), "/srv/zep/bin/zeporb");
}

TEST(ServerConfig, DirectoriesDefaultBelowZepDir) {
  TempDir dir;
  Loaded l = load(dir, "ZEPDir=/srv/zep\nLogDir=\nCache=On\n");
  expect_paths(l, "/srv/zep/log/zepserver.log", "/srv/zep/cache", "/srv/zep/data");
  EXPECT_FALSE(l.config.logOn);

  // The slash ending ZEPDir must not appear twice in the compiler's path.
  l = load(dir, "ZEPDir=/srv/zep/\nLogDir=/o/logs\nCacheDir=/o/pages\nDataDir=/o/files\nLog=On\n");
  expect_paths(l, "/o/logs/zepserver.log", "/o/pages", "/o/files");
  EXPECT_TRUE(l.config.logOn);

  l = load(dir, "Log=On\n");
  EXPECT_EQ(l.ok, 0);
  EXPECT_EQ(l.operand, "ZEPDir not defined");
}

}  // namespace
