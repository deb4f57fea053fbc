// What the stand-in page cache was given, for the stand-in run to report.
#pragma once
#include <string>

struct StandinRecord {
  std::string compiler;
  std::string cacheDir;
  std::string pathInfo;
};

StandinRecord& standin_record();
