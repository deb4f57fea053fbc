// Stand-ins for the page-source converter and the statement compiler, until
// their own units exist: the source is read as it is and nothing is compiled
// from it, so every file compiles into no procedure and no module.
#include <string>

#include "compiler/compiler_files.h"
#include "compiler/core/build_area.h"
#include "compiler/source_stages.h"

namespace compiler {
namespace {

struct PlainText {
  std::string name;
  std::string text;
  size_t read = 0;
};

PlainText g;

}  // namespace

bool pgconv_file(const std::string& name, PageConvRecord& record) {
  g = PlainText();
  g.name = name;
  int handle = fh_open_plain(name, "rs");
  if (handle <= 0) {
    record.code = 5001;
    record.failed_name = name;
    record.line = 0;
    record.source_name = g.name.c_str();
    return true;
  }
  char block[65536];
  uint32_t n;
  while ((n = fh_read(handle, sizeof block, block)) > 0) g.text.append(block, n);
  fh_close(handle);
  return false;
}

bool pgconv_read(char* destination, int32_t size, int32_t* got) {
  size_t n = g.text.size() - g.read;
  if (n > size_t(size)) n = size_t(size);
  g.text.copy(destination, n, g.read);
  g.read += n;
  *got = int32_t(n);
  return false;
}

void pgconv_release() { g = PlainText(); }

void compile_source(CompileContext* context) {
  pb_carve(context->work_buffer, context->work_buffer_size - 1024, true);
  pb_savecarve();
  char block[4096];
  while (context->read(block, sizeof block) == int32_t(sizeof block)) {
  }
  CompileEvent end;
  end.code = kEventEndOfSource;
  context->event(end);
}

}  // namespace compiler
