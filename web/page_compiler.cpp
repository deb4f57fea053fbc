// PageCompiler: the compiler started, waited for and its listing read.
#include "web/page_compiler.h"

#include <cstring>
#include <string>

#include "base/file.h"
#include "base/memory_block.h"
#include "base/os_error.h"
#include "base/os_file.h"
#include "base/process.h"
#include "web/page_files.h"

namespace {

constexpr char kMarker[] = "<<<ZEPORB>>>\r\n";
constexpr int64_t kMarkerBytes = sizeof kMarker - 1;
constexpr int64_t kBlockBytes = 256;
constexpr unsigned kReadAlone = 16;  // read, no sharing

// Anything but blanks and line ends is a message.
bool holds_message(const char* bytes, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (bytes[i] != '\n' && bytes[i] != '\r' && bytes[i] != ' ') return true;
  return false;
}

}  // namespace

PageCompiler::PageCompiler(const char* compiler) : compiler_(compiler ? compiler : "") {}

PageCompiler::~PageCompiler() = default;

int PageCompiler::Compile(const char* source, const char* moduleDir) {
  keptListing_.Assign("");
  Path listing = page_file_in(moduleDir, source, "out");
  // The compiler is looked up once: it is started by the name found.
  std::string onDisk;
  os::PathStatus status;
  if (!os::path_status(std::string_view(compiler_.Text(), size_t(compiler_.Length())), &status, &onDisk) ||
      !status.exists) {
    errorText_.Append(kCompilerMissing);
    return 0;
  }
  // Each argument goes to the compiler as it is: no command line is built,
  // so nothing is quoted.
  String output("-o");
  output.Append(moduleDir);
  const char* argv[] = {compiler_.Text(), source, output.Text(), listing.Text(), nullptr};
  Process process(onDisk.c_str());
  process.SetOnDisk(true);
  process.SetTimeout(timeoutMs_);
  // What the compiler prints before its listing takes over its standard
  // output must not enter the response.
  process.SetQuiet(true);
  if (!process.Run(argv)) {
    errorText_.Append(kCompilerNotStarted);
    return 0;
  }
  if (process.Signalled()) {
    // Whatever it wrote before it ended proves nothing.
    errorText_.Append(kCompilerBadRun);
    if (listing.Exists()) keptListing_.Assign(listing);
    return 0;
  }
  return JudgeListing(listing);
}

int PageCompiler::JudgeListing(const Path& listing) {
  File file;
  int64_t size = -1;
  if (!file.Open(listing.Text(), kReadAlone, &size)) {
    errorText_.Append(kCompilerNoListing);
    errorText_.Append(os::error_text(file.LastError()).c_str());
    return 0;
  }
  // The compiler has ended: the listing is read whole, at the size its open
  // found, and judged in blocks after the marker.
  MemoryBlock text(size_t(size > 0 ? size : 0) + 1);
  int64_t n = size > 0 ? file.Read(text.Data(), size) : 0;
  if (n < kMarkerBytes || std::memcmp(text.Data(), kMarker, kMarkerBytes) != 0) {
    errorText_.Append(kCompilerBadRun);
    file.Close();
    keptListing_.Assign(listing);
    return 0;
  }
  // A block with a message goes into the text whole, line ends and all.
  bool failed = false;
  for (int64_t at = kMarkerBytes; at < n; at += kBlockBytes) {
    const char* block = text.Data() + at;
    int64_t length = n - at < kBlockBytes ? n - at : kBlockBytes;
    if (holds_message(block, length)) {
      errorText_.Append(block, int(length));
      failed = true;
    }
  }
  file.RemoveOpen();
  return failed ? 0 : 1;
}
