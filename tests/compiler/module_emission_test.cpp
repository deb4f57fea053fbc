// Module files from procedures built in the build area: the writer's layout
// and limits, staging per source file, and what a failed write leaves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "base/os_file.h"
#include "compiler/page_source.h"
#include "driver_support.h"
#include "support/test_support.h"
#include "tests/tools/module_reader.h"

namespace {

using testtools::ModuleImage;

// A failed read is recorded but does not stop the test: the caller still gets an image, possibly
// without procedures. Callers therefore assert the count before indexing, or use at().
ModuleImage read_ok(const std::string& path) {
  ModuleImage m;
  std::string error;
  EXPECT_TRUE(testtools::read_module_file(path, &m, &error)) << error;
  return m;
}

// Names starting with a dot are included, so a leftover temporary file shows up in the
// comparisons.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The time is set after the write, because writing would change it again. Access and modification
// time both become `when`, with no nanoseconds.
void touch_time(const std::string& path, time_t when) {
  write_file(path, "x");
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(ModuleWriter, OneProcedureFollowsTheSizeRule) {
  TempDir dir;
  std::string module = dir.file("page.orbsp");
  {
    // The block destroys the bench before the module is read back.
    ProcedureBench bench(module);
    bench.procedure({"PAGE", 3, {"hello"}, {"QOUT", "qout", "CMD_DOX"}});
    EXPECT_TRUE(bench.end_of_source());
    ASSERT_TRUE(bench.emit_and_finish());
  }
  ModuleImage m = read_ok(module);
  ASSERT_EQ(m.procedures.size(), 1u);
  const auto& p = m.procedures[0];
  EXPECT_EQ(m.kind, 'r');
  EXPECT_EQ(m.target, 2);
  EXPECT_EQ(p.name, "PAGE");
  // The first procedure starts at byte 163, and the procedure table follows directly after the
  // last image.
  EXPECT_EQ(p.offset, 163u);
  EXPECT_EQ(m.table_offset, 163 + p.size);
  // Names that differ only in case are one extern.
  EXPECT_EQ(m.externs, (std::vector<std::string>{"QOUT", "CMD_DOX"}));
  // "QOUT" and "CMD_DOX" with their end bytes: 5 + 8 = 13. The third name, qout, adds nothing.
  uint32_t extern_pool = 5 + 8;
  EXPECT_EQ(m.extern_pool_size, extern_pool);
  // After the image come 12 bytes of table, 5 for "PAGE" with its end byte, 4 for each of the two
  // externs, and the 13-byte pool: 163 + 12 + 5 + 8 + 13 = 201 bytes besides the image.
  EXPECT_EQ(m.file_size, 163 + p.size + 12 + 4 + 1 + 4 * 2 + extern_pool);
  EXPECT_EQ(p.object.line, 1u);
  EXPECT_EQ(p.object.data_text(p.object.source_name), "bench.prg");
  EXPECT_EQ(std::string(m.text, 2, 32), "Orb Virtual Machine Code Module.");
  EXPECT_EQ(p.object.operand(p.object.externs[1]), 0u);  // qout shares QOUT's index
}

TEST(ModuleWriter, ThreeProceduresInOrder) {
  TempDir dir;
  std::string module = dir.file("shop.orbsp");
  {
    ProcedureBench bench(module);
    bench.procedure({"SHOP", 0, {}, {}}, kEventMainProcedure);
    bench.procedure({"list", 10, {"a", "b"}, {"QOUT"}});
    bench.procedure({"Total", 0, {}, {"STR"}}, kEventFunction);
    // A procedure is staged when the next one begins or the source ends, so the third is counted
    // only after end_of_source.
    EXPECT_EQ(compiler::stage_count(), 2u);  // the last one is still open
    bench.end_of_source();
    ASSERT_TRUE(bench.emit_and_finish());
  }
  ModuleImage m = read_ok(module);
  ASSERT_EQ(m.procedures.size(), 3u);
  EXPECT_EQ(m.procedures[0].name, "SHOP");
  EXPECT_EQ(m.procedures[1].name, "LIST");
  EXPECT_EQ(m.procedures[2].name, "TOTAL");
  // "SHOP", "LIST" and "TOTAL", each with its end byte: 5 + 5 + 6 = 16. The names are stored in
  // upper case, however the source wrote them.
  EXPECT_EQ(m.name_pool_size, 5u + 5 + 6);
  uint64_t size = 163 + 12 * 3 + m.name_pool_size + 4 * 2 + m.extern_pool_size;
  for (const auto& p : m.procedures) size += p.size;
  EXPECT_EQ(m.file_size, size);
}

TEST(ModuleWriter, WrittenUnderATemporaryNameUntilFinished) {
  TempDir dir;
  std::string module = dir.file("page.orbsp");
  write_file(module, "the module of an older compile");
  ProcedureBench bench(module);
  bench.procedure({"PAGE", 0, {}, {}});
  bench.end_of_source();
  compiler::emit_staged();
  // While it is written, the old module stays and the new one is elsewhere,
  // marked unfinished.
  EXPECT_EQ(read_file(module), "the module of an older compile");
  std::set<std::string> names = names_in(dir.path());
  ASSERT_EQ(names.size(), 2u);
  std::string temp;
  for (const std::string& n : names)
    if (n != "page.orbsp") temp = n;
  EXPECT_EQ(temp.rfind(".page.orbsp.", 0), 0u) << temp;
  // The first byte is 'o' while the module is being written; after module_finish the reader finds
  // 'r' there, so an interrupted file can be told from a finished one.
  EXPECT_EQ(read_file(dir.file(temp)).substr(0, 1), "o");
  ASSERT_FALSE(compiler::module_finish());
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"page.orbsp"});
  EXPECT_EQ(read_ok(module).kind, 'r');
  struct stat st;
  ASSERT_EQ(stat(module.c_str(), &st), 0);
  // 0044 are the read bits for group and others. A temporary file created for its owner alone
  // would keep that mode after taking the module's name, and fail here.
  EXPECT_NE(st.st_mode & 0044, 0u);  // readable like any created file
}

TEST(ModuleWriter, LargeImagesBypassTheBufferWithTheSameBytes) {
  TempDir dir;
  // Both builds differ only in the buffer size: 10240 bytes, which BIG exceeds, and 524288, which
  // holds all three images.
  auto build = [&](const std::string& name, uint32_t buffer) {
    ProcedureBench bench(dir.file(name));
    compiler::ow_limits(10000, buffer);
    bench.procedure({"SMALL", 5, {"x"}, {}});
    bench.procedure({"BIG", 3000, {"y"}, {"QOUT"}});  // about 15000 bytes
    bench.procedure({"AFTER", 1, {}, {}});
    bench.end_of_source();
    EXPECT_TRUE(bench.emit_and_finish());
    return read_file(dir.file(name));
  };
  std::string through = build("a.orbsp", 10240);
  std::string buffered = build("b.orbsp", 1 << 19);
  // Makes sure that BIG really is larger than the small buffer; otherwise the two builds would
  // take the same path and the comparison would prove nothing.
  EXPECT_GT(read_ok(dir.file("a.orbsp")).procedures[1].size, 10240u);
  EXPECT_EQ(through, buffered);
}

TEST(ModuleWriter, ProcedureLimitAndNamePool) {
  TempDir dir;
  std::vector<uint8_t> work(compiler::kWorkBufferSize);
  CompileContext ctx;
  CompileContext* previous = set_compile_context(&ctx);
  pb_carve(work.data(), 20000, true);
  pb_savecarve();
  auto image = [&](const std::string& name) {
    // Going back to the saved carving lets thousands of images be built one after another in the
    // same work area.
    pb_restorecarve();
    pb_header(1, name, "x.prg", 1);
    pb_byte(uint8_t(VmOpcode::RET));
    pb_finish();
    return pb_object();
  };
  compiler::ow_limits(10000, 10240);
  compiler::ow_settarget(compiler::kTargetWeb);
  std::string path = dir.file("many.orb");
  // The names P0 to P9999 need 30 + 360 + 4500 + 54000 = 58890 bytes with their end bytes, so the
  // limit of 10000 procedures is met well before the name pool is full.
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(compiler::ow_addproc(path, image("P" + std::to_string(i))), 0) << i;
  EXPECT_EQ(compiler::ow_addproc(path, image("ONEMORE")), compiler::kOwTooMany);
  // The refused procedure does not spoil the module: it can still be finished, with the 10000 that
  // were accepted.
  ASSERT_FALSE(compiler::ow_finish('r', nullptr, 0, nullptr, 0));
  EXPECT_EQ(read_ok(path).procedures.size(), 10000u);

  // 98-character names fill the 100000-byte pool at the 1011th.
  std::string path2 = dir.file("long.orb");
  // 94 letters and 4 digits make 98 characters, 99 with the end byte. 1010 names take 99990 bytes,
  // and the 10 left cannot hold another.
  std::string stem(94, 'N');
  int added = 0;
  // The bound of 2000 only keeps the loop finite should the pool never refuse.
  for (int i = 0; i < 2000; ++i) {
    char num[12];
    std::snprintf(num, sizeof num, "%04d", i);
    int rc = compiler::ow_addproc(path2, image(stem + num));
    if (rc != 0) {
      EXPECT_EQ(rc, compiler::kOwTooMany);
      break;
    }
    ++added;
  }
  EXPECT_EQ(added, 1010);
  // Giving up an open module must leave no file under its name, unlike the refusal above, after
  // which the module was finished.
  compiler::ow_abandon();
  EXPECT_FALSE(file_exists(path2));

  EXPECT_EQ(compiler::ow_addproc(dir.file("no/such/dir/x.orbsp"), image("X")), compiler::kOwCannotCreate);
  EXPECT_FALSE(compiler::ow_isopen());
  set_compile_context(previous);
}

// One bench is fed raw events here, so the state between two procedures can be looked at. Names
// are put in upper case and cut to 98 characters: 120 u become 98 U.
TEST(ProcedureEnd, NamesFlagsAndEmptyProcedures) {
  TempDir dir;
  std::string module = dir.file("p.orbsp");
  ProcedureBench bench(module);
  CompileEvent e;
  uint32_t line = 4;
  std::string name(120, 'u');
  e.code = kEventProcedure;
  e.name = name.c_str();
  e.line = &line;
  compiler::ctx_event(e);
  EXPECT_EQ(compiler::proc_name(), std::string(98, 'U'));
  EXPECT_EQ(compiler::proc_flags() & 1, 1);
  // No code: closing stages nothing.
  e.name = "USEREXIT";
  // A new procedure event closes the one before it. That one holds no code, so nothing is staged,
  // and the flag bit is set for the new one too.
  compiler::ctx_event(e);
  EXPECT_EQ(compiler::stage_count(), 0u);
  EXPECT_EQ(compiler::proc_flags() & 1, 1);
  EXPECT_EQ(bench.ctx().procedure_flags & 1, 1);
  bench.end_of_source();
  EXPECT_EQ(compiler::stage_count(), 0u);
  // A second end of source closes nothing twice.
  bench.end_of_source();
  EXPECT_EQ(compiler::stage_count(), 0u);

  std::string routine;
  CompileEvent doe;
  doe.code = kEventDoRoutine;
  // This event answers through the sender's string: the driver writes the routine's name into it.
  doe.name_buffer = &routine;
  compiler::ctx_event(doe);
  EXPECT_EQ(routine, "cmd_dox");
}

TEST(ProcedureEnd, UserexitIsVirtualMachineCode) {
  TempDir dir;
  std::string module = dir.file("lib.orbsp");
  {
    ProcedureBench bench(module);
    bench.procedure({"USEREXIT", 0, {}, {}});
    bench.end_of_source();
    ASSERT_TRUE(bench.emit_and_finish());
  }
  EXPECT_EQ(read_ok(module).procedures.at(0).object.kind, 131);
}

// The budget decides where the images wait: 32 MB keeps them in memory, 0 sends them to the file,
// and 1000 mixes both, since TWO is far larger than that. The bytes must not depend on it, nor on
// the module's own file name.
TEST(ProcedureEnd, StagingFileGivesTheSameModule) {
  TempDir dir;
  auto build = [&](const std::string& name, uint64_t budget) {
    ProcedureBench bench(dir.file(name));
    compiler::stage_set_memory_budget(budget);
    bench.procedure({"MAIN", 0, {"a"}, {"QOUT"}}, kEventMainProcedure);
    bench.procedure({"TWO", 4000, {"b"}, {}});
    bench.procedure({"THREE", 2, {}, {"STR"}}, kEventFunction);
    bench.end_of_source();
    EXPECT_TRUE(bench.emit_and_finish());
    return read_file(dir.file(name));
  };
  std::string memory = build("m.orbsp", 32u << 20);
  std::string file = build("f.orbsp", 0);
  std::string mixed = build("x.orbsp", 1000);
  EXPECT_EQ(memory, file);
  EXPECT_EQ(memory, mixed);
  EXPECT_EQ(read_ok(dir.file("f.orbsp")).procedures.size(), 3u);
  // The staging file was never visible by name.
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"m.orbsp", "f.orbsp", "x.orbsp"}));
}

// One bench writes two modules in turn. stage_reset has to bring the staging file back to its
// start; the larger ONE was there before, and TWO must read back as itself. ONE's finished module
// must stay as it was.
TEST(ProcedureEnd, FileStagingAcrossTwoSourcesRewinds) {
  TempDir dir;
  ProcedureBench bench(dir.file("one.orbsp"));
  compiler::stage_set_memory_budget(0);
  bench.procedure({"ONE", 100, {}, {}});
  bench.end_of_source();
  ASSERT_TRUE(bench.emit_and_finish());
  compiler::stage_reset();
  bench.ctx().module_path = dir.file("two.orbsp");
  bench.procedure({"TWO", 1, {}, {}});
  bench.end_of_source();
  ASSERT_TRUE(bench.emit_and_finish());
  EXPECT_EQ(read_ok(dir.file("two.orbsp")).procedures.at(0).name, "TWO");
  EXPECT_EQ(read_ok(dir.file("one.orbsp")).procedures.at(0).name, "ONE");
}

TEST(ProcedureEnd, DiscardedStagingAndEmptySourcesLeaveNoModule) {
  TempDir dir;
  std::string module = dir.file("gone.orbsp");
  write_file(module, "stale");
  ProcedureBench bench(module);
  bench.procedure({"GONE", 0, {}, {}});
  bench.end_of_source();
  EXPECT_EQ(compiler::stage_count(), 1u);
  compiler::stage_reset();  // the file failed
  // With nothing staged this still succeeds, and it removes the stale module instead of leaving it
  // to be taken for the result of this compile.
  ASSERT_TRUE(bench.emit_and_finish());
  EXPECT_FALSE(file_exists(module));
}

TEST(ModuleEmission, ModuleTakesTheTimeItsSourceHadWhenItWasRead) {
  TempDir dir;
  write_file(dir.file("page.zep"), "? 1\r\n");
  touch_time(dir.file("page.zep"), 1000000000);
  touch_time(dir.file("page.orbsp"), 1700000000);
  int64_t read_at = compiler::conv_page(dir.file("page.zep"));
  compiler::pgconv_release();
  // conv_page gives the time in nanoseconds. The product is 10 to the 18th, which overflows int,
  // so the first factor is widened before multiplying.
  EXPECT_EQ(read_at, int64_t(1000000000) * 1000000000);
  // Saved again after it was read: the module keeps the time of the text it holds.
  touch_time(dir.file("page.zep"), 1100000000);
  // Three times are in play: 1700000000 on the old module, 1100000000 on the source now, and
  // 1000000000 when it was read. Only the last may end up on the module.
  os::set_modification_time_ns(dir.file("page.orbsp"), read_at);
  struct stat st;
  ASSERT_EQ(stat(dir.file("page.orbsp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);
}

// The run ends in these; standard output is the listing file.
class EmissionDeath : public ::testing::Test {
 protected:
  TempDir dir;
  std::string listing = dir.file("run.out");
  // Reads the file afresh at each call, so it shows what the latest child process wrote.
  std::string listed() { return read_file(listing); }
};

TEST_F(EmissionDeath, TooManyProceduresInOneSource) {
  std::string module = dir.file("big.orbsp");
  auto run = [&](int procedures) {
    compiler::listing_open(listing);
    ProcedureBench bench(module);
    for (int i = 0; i < procedures; ++i) bench.procedure({"P" + std::to_string(i), 0, {}, {}});
    bench.end_of_source();
    bench.emit_and_finish();
    // Status 0 needs a readable module with exactly 999 procedures. The run with 1000 must never
    // get here; it ends with status 4 and its text in the listing.
    std::exit(read_ok(module).procedures.size() == 999 ? 0 : 1);
  };
  EXPECT_EXIT(run(999), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(run(1000), ::testing::ExitedWithCode(4), "");
  EXPECT_EQ(listed(),
            "\n\ninternal error: too many modules \n"
            "                           please contact support.\n\n");
}

TEST_F(EmissionDeath, TooManyProceduresInOneModuleIsFatal) {
  auto run = [&]() {
    compiler::listing_open(listing);
    ProcedureBench bench(dir.file("m.orb"));
    // Two procedures are allowed and three are sent, so the third is refused while the module is
    // already open. The directory check below shows that the unfinished file is removed on the way
    // out.
    compiler::ow_limits(2, 10240);
    for (const char* n : {"A", "B", "C"}) bench.procedure({n, 0, {}, {}});
    bench.end_of_source();
    bench.emit_and_finish();
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(listed(), "\ntoo many procedures in a single source file \n\n");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"run.out"});
}

TEST_F(EmissionDeath, ShortWriteIsFatalAndLeavesNoModule) {
  std::string module = dir.file("page.orbsp");
  write_file(module, "the module of an older compile");
  auto run = [&]() {
    compiler::listing_open(listing);
    // Passing the size limit raises SIGXFSZ, which would kill the process by default. Ignored, it
    // lets the write fail with an error that the compiler can report. Signal and limit change only
    // the child process.
    std::signal(SIGXFSZ, SIG_IGN);
    // 8192 bytes leave room for the short listing but not for the image of about 20000 bytes, so
    // the module's write is the one that fails.
    struct rlimit limit = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    ProcedureBench bench(module);
    bench.ctx().link = false;
    compiler::run_file_started();
    bench.procedure({"PAGE", 4000, {"text"}, {}});  // about 20000 bytes
    bench.end_of_source();
    bench.emit_and_finish();
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(listed(), "\ncannot write to output file \n\n");
  // No torn module, no temporary file, and the failed page's old module is gone.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"run.out"});
}

TEST_F(EmissionDeath, EventsTheDriverDoesNotKnow) {
  // The event is passed by value, so each child gets it as set up at that moment. Status 0 means
  // that ctx_event returned; an unknown event never comes back from it.
  auto send = [&](CompileEvent e) {
    compiler::listing_open(listing);
    ProcedureBench bench(dir.file("e.orbsp"));
    compiler::ctx_event(e);
    std::exit(0);
  };
  CompileEvent item;
  item.code = kEventTemplateItem;
  uint8_t constant[] = {4, 'X', 0};
  item.constant = constant;
  for (uint32_t kind : {1u, 2u, 3u, 4u}) {
    item.item_kind = kind;
    EXPECT_EXIT(send(item), ::testing::ExitedWithCode(0), "");
  }
  item.item_kind = 5;
  EXPECT_EXIT(send(item), ::testing::ExitedWithCode(4), "");
  EXPECT_NE(listed().find("internal error: invalid TPT EXCEPT \n"), std::string::npos);
  CompileEvent odd;
  odd.code = 42;
  EXPECT_EXIT(send(odd), ::testing::ExitedWithCode(4), "");
  EXPECT_NE(listed().find("internal error: INVALID EXCEPTION Event \n"), std::string::npos);
}

TEST_F(EmissionDeath, PerFileSymbolLimits) {
  // 48-character symbols cost 57 bytes each: 710 fit in 40480.
  auto define = [&](int count) {
    compiler::listing_open(listing);
    ProcedureBench bench(dir.file("s.orbsp"));
    for (int i = 0; i < count; ++i) {
      char name[64];
      // 710 * 57 = 40470 fits in 40480, and 711 * 57 = 40527 does not. The numbers differ only in
      // their last digits, beyond the 48 characters kept, so a repeated symbol takes room again.
      // Both counts stay below the 1000 procedures that would end the run for another reason.
      std::snprintf(name, sizeof name, "%060d", i);
      bench.procedure({name, 0, {}, {}});
    }
    std::exit(0);
  };
  EXPECT_EXIT(define(710), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(define(711), ::testing::ExitedWithCode(4), "");
  EXPECT_NE(listed().find("internal error: Pubnames table overflow \n"), std::string::npos);

  auto items = [&](int count) {
    compiler::listing_open(listing);
    ProcedureBench bench(dir.file("s.orbsp"));
    uint8_t constant[] = {5, 1, 'X'};
    CompileEvent e;
    e.code = kEventTemplateItem;
    e.item_kind = 2;
    e.constant = constant;
    // The same event is sent over and over: equal items are not merged, each takes an entry, and
    // the 1001st overflows.
    for (int i = 0; i < count; ++i) compiler::ctx_event(e);
    std::exit(0);
  };
  EXPECT_EXIT(items(1000), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(items(1001), ::testing::ExitedWithCode(4), "");
  EXPECT_NE(listed().find("internal error: SYMBOL FIXUP Overflow \n"), std::string::npos);
}

}  // namespace
