// The routine table: handlers attached to the shared routine names, stop-gaps, callables and lookups.
#include "vm/routine_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "vm/arg_stack.h"
#include "vm/arithmetic.h"
#include "vm/compare.h"
#include "vm/compound_ops.h"
#include "vm/console_layer.h"
#include "vm/library_calls.h"
#include "vm/array_literals.h"
#include "vm/array_values.h"
#include "vm/assignment.h"
#include "vm/code_blocks.h"
#include "vm/declarations.h"
#include "vm/extension_registry.h"
#include "vm/line_info.h"
#include "vm/macro_routines.h"
#include "vm/memory_files.h"
#include "vm/module_loading.h"
#include "vm/output_channels.h"
#include "vm/pointer_calls.h"
#include "vm/print_command.h"
#include "vm/program_exec.h"
#include "vm/routine_linking.h"
#include "vm/run_session.h"
#include "vm/proc_frames.h"
#include "vm/release_commands.h"
#include "vm/run_error.h"
#include "vm/run_state.h"
#include "vm/screen_regions.h"
#include "vm/stack_ops.h"
#include "vm/text_expansion.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace {

// The routines built so far, by name. Every other row keeps its stop-gap.
struct Attached {
  // Compared exactly, blanks included, with the shared routine names.
  std::string_view name;
  VmRoutine handler;
};

// The order of the entries does not matter, since each is placed by its name. A trailing blank, as
// in "GTLINFO_KXLINFO ", is part of the name and must stay. Two names may share one handler, as
// KVN_EXPNDSTRMC and EXPNDSTRMC_KXRPN do.
constexpr Attached kAttached[] = {
    {"STLINFOD_KXLINFO", stlinfod_kxlinfo},
    {"STLINFON_KXLINFO", stlinfon_kxlinfo},
    {"GTLINFO_KXLINFO ", gtlinfo_kxlinfo},
    {"KXPSDVECALL", kxpsdvecall},
    {"KXREAVECALL", kxreavecall},
    {"CALL", call_pointer},
    {"ADDRESS", address_of},
    {"KXCALLAPI", kxcallapi},
    {"KXCALLAPI_", kxcallapi_list},
    {"LDI_KXRPN", ldi_kxrpn},
    {"LDF_KXRPN", ldf_kxrpn},
    {"LDL_KXRPN", ldl_kxrpn},
    {"LDC_KXRPN", ldc_kxrpn},
    {"LDCX_KXRPN", ldcx_kxrpn},
    {"LDD_KXRPN", ldd_kxrpn},
    {"LDV_KXRPN", ldv_kxrpn},
    {"LDP_KXRPN", ldp_kxrpn},
    {"LDN_KXRPN", ldn_kxrpn},
    {"LDNL_KXRPN", ldnl_kxrpn},
    {"LDCB_KXRPN", ldcb_kxrpn},
    {"TOSTK_KXRPN", tostk_kxrpn},
    {"TOSTKA_KXRPN", tostka_kxrpn},
    {"TOSTKX_KXRPN", tostkx_kxrpn},
    {"POP_KXRPN", pop_kxrpn},
    {"POPSTK_KXRPN", popstk_kxrpn},
    {"CMPT_KXRPN", cmpt_kxrpn},
    {"CMPTX_KXRPN", cmptx_kxrpn},
    {"ADD_KXRPN", add_kxrpn},
    {"SUB_KXRPN", sub_kxrpn},
    {"MUL_KXRPN", mul_kxrpn},
    {"DIV_KXRPN", div_kxrpn},
    {"EXP_KXRPN", exp_kxrpn},
    {"REM_KXRPN", rem_kxrpn},
    {"NEG_KXRPN", neg_kxrpn},
    {"UNV_KXRPN", unv_kxrpn},
    {"CMP_KXRPN", cmp_kxrpn},
    {"CMPDOL_KXRPN", cmpdol_kxrpn},
    {"CMPID_KXRPN", cmpid_kxrpn},
    {"CMPZR_KXRPN", cmpzr_kxrpn},
    {"KXINITCONST", kxinitconst_routine},
    {"KXEXESWP", kxexeswp},
    {"GETSWAP_OVKLDR", getswap_ovkldr},
    {"CMD_STORBLIB", cmd_storblib},
    {"LOADOEDLL", loadoedll},
    {"FREEOEDLL", freeoedll},
    {"CMD_DOX", cmd_dox},
    {"CMD_EXEC", cmd_exec},
    {"CMD_QUIT", cmd_quit},
    {"KVN_CLRKEYB", kvn_clrkeyb},
    {"CMD_PRIN", cmd_prin},
    {"CMDO_PRIN", cmdo_prin},
    {"CMD_LPRI", cmd_lpri},
    {"CMDO_LPRI", cmdo_lpri},
    {"KVN_PRN_FLUSHALL", kvn_prn_flushall},
    {"SETPRC", setprc},
    {"PRINSTATUS", prinstatus},
    {"CMD_TRAN", cmd_tran},
    {"CMD_STALT", cmd_stalt},
    {"CMD_STPRN", cmd_stprn},
    {"CMD_STDEV", cmd_stdev},
    {"CMD_EJEC", cmd_ejec},
    {"ASSGNL_KXRPN", assgnl_kxrpn},
    {"ASSGNR_KXRPN", assgnr_kxrpn},
    {"STNDX_KXRPN", stndx_kxrpn},
    {"OPEN_FASE", open_fase},
    {"CLOSE_FASE", close_fase},
    {"PCOUNT", pcount},
    {"KVN_RETURN", kvn_return},
    {"_RETU", retu},
    {"WIPEVAR", wipevar},
    {"CMD_PARAM", cmd_param},
    {"PRM_CODEB", prm_codeb},
    {"CMD_PRIVATE", cmd_private},
    {"CMD_PUBLIC", cmd_public},
    {"CMD_LOCAL", cmd_local},
    {"CMD_STATIC", cmd_static},
    {"CMD_STORE", cmd_store},
    {"CMD_RELEASE", cmd_release},
    {"CMD_SAVE", cmd_save},
    {"CMD_RESTORE", cmd_restore},
    {"CMD_RESTORE_", cmd_restore_},
    {"CMD_SAVES", cmd_saves},
    {"CMD_SAVES_", cmd_saves_},
    {"CMD_RESTS", cmd_rests},
    {"CMD_RESTS_", cmd_rests_},
    {"CMD_CLEMEM", cmd_clemem},
    {"_PRIVATE", fn_private},
    {"_PUBLIC", fn_public},
    {"_RELEASE", fn_release},
    {"ALLOC_ARR", alloc_arr},
    {"CREAT_TMPARR", creat_tmparr},
    {"APPEND_TMPARR", append_tmparr},
    {"TORPN_TMPARR", torpn_tmparr},
    {"CPADD_KXRPN", cpadd_kxrpn},
    {"CPSUB_KXRPN", cpsub_kxrpn},
    {"CPMUL_KXRPN", cpmul_kxrpn},
    {"CPDIV_KXRPN", cpdiv_kxrpn},
    {"CPEXP_KXRPN", cpexp_kxrpn},
    {"CPREM_KXRPN", cprem_kxrpn},
    {"CPUNV_KXRPN", cpunv_kxrpn},
    {"PRINCL_KXRPN", princl_kxrpn},
    {"PRINCR_KXRPN", princr_kxrpn},
    {"PRDECL_KXRPN", prdecl_kxrpn},
    {"PRDECR_KXRPN", prdecr_kxrpn},
    {"PSINCL_KXRPN", psincl_kxrpn},
    {"PSINCR_KXRPN", psincr_kxrpn},
    {"PSDECL_KXRPN", psdecl_kxrpn},
    {"PSDECR_KXRPN", psdecr_kxrpn},
    {"KVN_EXPNDSTRMC", kvn_expndstrmc},
    {"EXPNDSTRMC_KXRPN", kvn_expndstrmc},
    {"KXSTCODEB", kxstcodeb},
    {"EVAL", eval_block},
    {"WIPEBLOCK", wipeblock},
    {"EXEC_KXMAC", exec_kxmac},
    {"STNAM_KXMAC", stnam_kxmac},
    {"EXPNDMC_KXRPN", expndmc_kxrpn},
    {"EVALCOMP", evalcomp},
    {"EVALEXEC", evalexec},
    {"EVALUATE", evaluate},
    {"KXEXEPSD", kxexepsd},
};

// Looks each attached name up in the whole list of routine names by plain comparison; it is
// evaluated during the build only, so its cost never reaches a run.
constexpr bool all_attached_named() {
  for (const Attached& a : kAttached) {
    bool found = false;
    for (const char* name : kRoutineNames) found = found || a.name == name;
    if (!found) return false;
  }
  return true;
}
// Without this check a misspelt name would match no row in build_handlers and be dropped silently,
// leaving the intended row with its stop-gap.
static_assert(all_attached_named(), "an attached handler names no routine");

// A row not built yet raises run-time error 2 with its own name; each row
// has its own stop-gap so the error can say which routine was called.
template <int Row>
VmWord stopgap(const VmWord*) {
  rt_error_text(kErrInternal, routine_name(Row));
}

template <int... Rows>
constexpr std::array<VmRoutine, kRoutineCount> make_stopgaps(std::integer_sequence<int, Rows...>) {
  // The sequence 0, 1, 2 and so on expands to &stopgap<0>, &stopgap<1>, &stopgap<2>, so entry i of
  // the array reports the name of row i.
  return {{&stopgap<Rows>...}};
}

constexpr std::array<VmRoutine, kRoutineCount> kStopgaps =
    make_stopgaps(std::make_integer_sequence<int, kRoutineCount>{});

// The rows in the order of their names, rows of one name in row order: a
// sorted search keeps building the handlers within what the compiler
// evaluates at build time.
constexpr std::array<int, kRoutineCount> rows_by_name() {
  std::array<int, kRoutineCount> order{};
  for (int row = 0; row < kRoutineCount; ++row) order[row] = row;
  std::sort(order.begin(), order.end(), [](int a, int b) {
    std::string_view x = kRoutineNames[a];
    std::string_view y = kRoutineNames[b];
    // std::sort does not keep equal elements in order, so the row number breaks the tie. With the
    // names B, A, B in rows 0 to 2 the order becomes 1, 0, 2. first_named, build_handlers and
    // twin_rows rely on equal names being neighbours.
    return x < y || (x == y && a < b);
  });
  return order;
}

constexpr std::array<int, kRoutineCount> kRowsByName = rows_by_name();

// The first of the rows holding this name in name order (past the end when
// none does); the rows of one name follow it.
constexpr const int* first_named(std::string_view name) {
  // A binary search, valid because it compares names in the same way as the sort that built
  // kRowsByName.
  return std::lower_bound(kRowsByName.begin(), kRowsByName.end(), name,
                          [](int row, std::string_view n) { return kRoutineNames[row] < n; });
}

// A name that occurs twice has one handler in both rows: the first row's.
constexpr std::array<VmRoutine, kRoutineCount> build_handlers() {
  std::array<VmRoutine, kRoutineCount> h{};
  for (int i = 0; i < kRoutineCount; ++i) {
    // Steps back to the first position with the same name, so that twins share one stop-gap. In
    // the order 1, 0, 2 of the names B, A, B, position 2 steps back to position 1, and row 2 gets
    // the stop-gap of row 0.
    int first = i;
    while (first > 0 && std::string_view(kRoutineNames[kRowsByName[first - 1]]) == kRoutineNames[kRowsByName[i]])
      --first;
    h[kRowsByName[i]] = kStopgaps[kRowsByName[first]];
  }
  // This must follow the loop above, which writes every row and would put the stop-gaps back. The
  // inner loop goes on over equal names, so a name held by two rows gets its handler in both.
  for (const Attached& a : kAttached)
    for (const int* at = first_named(a.name); at != kRowsByName.end() && a.name == kRoutineNames[*at]; ++at)
      h[*at] = a.handler;
  return h;
}

// The handlers of the virtual machine itself are fixed when it is built;
// the built-in library and the web host attach theirs at start-up.
constinit std::array<VmRoutine, kRoutineCount> handlers = build_handlers();

// Callables outside the routine table; entry i is called by the index kRoutineCount + i.
VmRoutine extra[kExtraCallables];
// It only grows and no entry is replaced, so an index once handed out keeps its routine to the end
// of the run. Code operands hold these indices and depend on that.
uint32_t extraCount = 0;

// The other row of a name that occurs twice, else -1.
constexpr std::array<int16_t, kRoutineCount> twin_rows() {
  std::array<int16_t, kRoutineCount> twin{};
  twin.fill(-1);
  // Equal names are neighbours in kRowsByName, so comparing each position with the one before it
  // finds every pair. The links are mutual only while a name occurs at most twice: with a third
  // row, the middle one would point to the third and no longer to the first.
  for (int i = 1; i < kRoutineCount; ++i) {
    int a = kRowsByName[i - 1], b = kRowsByName[i];
    if (std::string_view(kRoutineNames[a]) == kRoutineNames[b]) {
      twin[a] = int16_t(b);
      twin[b] = int16_t(a);
    }
  }
  return twin;
}

constexpr std::array<int16_t, kRoutineCount> kTwinRows = twin_rows();

// The rows in bits of 64: those whose handlers the virtual machine is built
// with, and those given one at start-up. Every other row holds its stop-gap,
// so no table of the stop-gaps is kept for telling them apart.
constexpr size_t kRowWords = (kRoutineCount + 63) / 64;
using RowBits = std::array<uint64_t, kRowWords>;

// Row 70 is bit 6 of word 1. The 1 is widened to 64 bits before the shift, because shifting a
// plain int that far is undefined.
constexpr void mark_row(RowBits& bits, int row) { bits[size_t(row) / 64] |= uint64_t(1) << (row % 64); }
constexpr bool row_marked(const RowBits& bits, int row) { return (bits[size_t(row) / 64] >> (row % 64)) & 1; }

// Walks the attached names with the same loop as build_handlers, so a bit is set exactly where
// that function placed a real handler. A change to one loop must be made in the other as well.
constexpr RowBits built_rows() {
  RowBits bits{};
  for (const Attached& a : kAttached)
    for (const int* at = first_named(a.name); at != kRowsByName.end() && a.name == kRoutineNames[*at]; ++at)
      mark_row(bits, *at);
  return bits;
}

constexpr RowBits kBuiltRows = built_rows();
// Starts empty and is filled by rtn_attach alone; a bit once set is not cleared.
RowBits attachedRows{};

// The one buffer behind every descriptor that rtn_mkdesc, rtn_desc and rtn_descarg return. The
// next such call overwrites it, so a caller that needs the descriptor longer must copy it.
uint8_t sharedDesc[kCallDescSize];

constexpr uint32_t kMaxNameArgument = 250;

}  // namespace

int rtn_findrow(const char* name) { return name == nullptr ? -1 : routine_find(name); }

// A result that is not null does not mean the routine is built: a row without a handler yields its
// stop-gap, which raises an error when called. rtn_stopgap tells the two apart.
VmRoutine rtn_find(const char* name) {
  int row = rtn_findrow(name);
  return row < 0 ? nullptr : handlers[row];
}

RoutineTableEntry rtn_entry(int row) {
  // A row out of range yields an empty name and a null handler instead of reading past the tables.
  if (row < 0 || row >= kRoutineCount) return {"", nullptr};
  return {routine_name(row), handlers[row]};
}

// The two arrays run in parallel: routines[i] goes to rows[i]. The rows are used as indices
// unchecked, so each must lie from 0 to kRoutineCount - 1. A handler already there, even one fixed
// at build time, is replaced.
void rtn_attach(const VmRoutine* routines, const int16_t* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    int row = rows[i];
    handlers[row] = routines[i];
    mark_row(attachedRows, row);
    // The other row of the same name is changed along with it, so a call behaves the same
    // whichever of the two rows the code holds.
    if (kTwinRows[row] >= 0) {
      handlers[kTwinRows[row]] = routines[i];
      mark_row(attachedRows, kTwinRows[row]);
    }
  }
}

bool rtn_stopgap(int row) {
  if (row < 0 || row >= kRoutineCount) return false;
  // A row is a stop-gap when neither set has it. For a row out of range the answer is false, so
  // false alone does not prove that a routine exists.
  return !row_marked(kBuiltRows, row) && !row_marked(attachedRows, row);
}

// Registering the same routine again returns its first index, so callers may ask each time instead
// of remembering it. The search comes before the check for room, so a known routine is still found
// when the table is full. UINT32_MAX means no room, and the caller has to test for it.
uint32_t rtn_register(VmRoutine routine) {
  for (uint32_t i = 0; i < extraCount; ++i)
    if (extra[i] == routine) return kRoutineCount + i;
  if (extraCount >= kExtraCallables) return UINT32_MAX;
  extra[extraCount] = routine;
  // Returns the index of the slot just filled and then counts it: the first routine gets
  // kRoutineCount, the second kRoutineCount + 1.
  return kRoutineCount + extraCount++;
}

// Points into the live array, and rtn_attach writes in place, so handlers attached later are seen
// through this pointer too.
VmRoutine* const rtnHandlers = handlers.data();

VmRoutine rtn_registered(uint32_t index) {
  // An index below kRoutineCount wraps round to a huge unsigned number, so the single comparison
  // that follows turns away both ends: kRoutineCount - 1 becomes 4294967295 and gives null.
  index -= kRoutineCount;
  return index < extraCount ? extra[index] : nullptr;
}

// One past the highest index that can be called at the moment; it rises with each new
// registration.
uint32_t rtn_callable_count() { return kRoutineCount + extraCount; }

const uint8_t* rtn_mkdesc(uint8_t kind, uint32_t value) {
  desc_fill(sharedDesc, kind, value);
  return sharedDesc;
}

// Compares the address, not the contents, so a copy of the shared descriptor answers false.
bool rtn_isdesc(const void* address) { return address == sharedDesc; }

const uint8_t* rtn_desc(const char* name) {
  int row = rtn_findrow(name);
  // The routine table comes before loaded modules, so a module routine with the name of a table
  // row is not reached here, even while that row holds only a stop-gap.
  if (row >= 0) return rtn_mkdesc(kDescBuiltin, uint32_t(row));
  const VmLinkHooks& hooks = vm_link_hooks();
  // Modules are searched only in run mode and with the find hook installed; otherwise an unknown
  // name ends in null.
  if (vm_runmode() == kRunMode && hooks.find != nullptr) {
    int32_t index = hooks.find(name);
    if (index >= 0) return rtn_mkdesc(kDescModule, uint32_t(index));
  }
  return nullptr;
}

const uint8_t* rtn_descarg(const uint8_t* argument) {
  const char* chars = nullptr;
  uint32_t length = 0;
  // value_text has to run first, as it sets the length tested after it. A text of 250 characters
  // just fits the buffer with its terminator; 251 raise the error before anything is copied.
  if (!value_text(argument, &chars, &length) || length > kMaxNameArgument)
    rt_error(kErrParamType, argument);
  char name[kMaxNameArgument + 1];
  std::memcpy(name, chars, length);
  name[length] = 0;
  // The lookup gets an upper-cased copy, so the program may write the name in either case while
  // the argument's own text stays as it was.
  mem_upper(name, length);
  const uint8_t* desc = rtn_desc(name);
  if (desc == nullptr) rt_error(kErrNotFound, argument);
  return desc;
}
