// Function calls in expressions: the prototype checks, the arguments against
// their signature letters in the order the callee takes them, the
// `CallFlags` word, the release of the arguments' temporary items, and the
// inline IIF, IF and SWITCH.
#include <algorithm>
#include <cstdint>
#include <string>

#include "compiler/core/build_area.h"
#include "compiler/core/emit.h"
#include "compiler/core/expr_parse.h"
#include "compiler/core/expr_signature.h"

namespace {

// Prototype flags that a call reads.
constexpr uint32_t kCallKind = 0x1;       // through `CALLV` in the swap call mode
constexpr uint32_t kImmediates = 0x2;     // small constants may be passed as words
constexpr uint32_t kResultUsed = 0x4;     // discarding the result is reported
constexpr uint32_t kAvailable = 0x8;      // available in this target
constexpr uint32_t kFlagsWord = 0x20;     // the callee receives a `CallFlags` word
constexpr uint32_t kNoChecks = 0x100;     // a user function: no availability reports
constexpr uint32_t kThroughApi = 0x200;   // called through `KXCALLAPI`
constexpr uint32_t kWebAvailable = 0x400;

constexpr uint32_t kImmediateArguments = 8;  // only the first eight may be words
constexpr uint32_t kPopStkMax = 255;

struct Callee {
  std::string name;  // as written
  uint32_t index = 0;
  uint32_t flags = 0;
};

struct ArgList {
  uint32_t count = 0;
  uint32_t immediate_bits = 0;  // bit 8 + i: argument i + 1 went as a word
};

// The routine's name for a report: no leading "_", no trailing "$".
std::string display_name(const ExprCompiler& ec, const Callee& callee) {
  const char* routine = nullptr;
  if (ec.iface->extern_name != nullptr) routine = ec.iface->extern_name(callee.index);
  std::string name = routine != nullptr ? routine : callee.name;
  if (!name.empty() && name.front() == '_') name.erase(0, 1);
  if (!name.empty() && name.back() == '$') name.pop_back();
  return name;
}

// Reports 20 to 24 name the function and the argument in the token's place.
void report_argument(ExprCompiler& ec, const Callee& callee, int n, uint32_t argument) {
  std::string saved = cur_text(ec);
  std::string detail = display_name(ec, callee) + "()";
  if (argument != 0) detail += " : param " + std::to_string(argument);
  set_token_text(ec, detail);
  report(ec, n);
  set_token_text(ec, saved);
}

// Reported while the current token is the function's name.
void check_prototype(ExprCompiler& ec, const Callee& callee, CallMode mode) {
  uint32_t f = callee.flags;
  if ((f & kResultUsed) != 0 && mode == CallMode::kStatement) report(ec, kExprResultDiscarded);
  if ((f & kNoChecks) != 0) return;
  if ((f & kAvailable) == 0) report(ec, kExprNotDos32);
  if ((f & kWebAvailable) != 0) return;
  if (ec.iface->web_define != 0) {
    report(ec, kExprNotForWeb);
  } else if (ec.iface->web_dialect != 0) {
    report(ec, kExprNotForWebDialect);
  }
}

// What stands where a separator of an argument list belongs.
int separator_error(const ExprCompiler& ec) {
  if (cur_is(ec, kTokLineEnd)) return kExprMissingParen;
  if (cur_is(ec, kTokEnd)) return kExprIncomplete;
  if (cur_is(ec, '}')) return kExprBraceInvalid;
  return kExprInvalidElement;
}

// ... and of the inline functions' lists.
int inline_list_error(const ExprCompiler& ec) {
  if (cur_is(ec, kTokLineEnd)) return kExprMissingParen;
  if (cur_is(ec, kTokEnd)) return kExprIncomplete;
  return kExprInvalidElement;
}

// An array or variable for an 'I' parameter: an M-> or MEMVAR-> before the
// name is skipped, and the memory variable is meant, not a local of the name.
int parse_array_reference(ExprCompiler& ec) {
  if (cur_is(ec, '&') || cur_sub(ec) == kNameIndex) return parse_reference(ec);
  std::string name = cur_text(ec);
  expr_next(ec);
  if ((name != "M" && name != "MEMVAR") || !cur_is_alias_arrow(ec))
    return emitted(cg_loadname(12, name.c_str()));
  next_without_keywords(ec);
  if (cur_is(ec, '&')) return parse_macro(ec, false, 12, false);
  if (!cur_is_name(ec)) return kExprSyntax;
  name = cur_text(ec);
  if (cur_sub(ec) == kNameIndex) return parse_element(ec, name);
  expr_next(ec);
  return emitted(cg_load(12, name.data(), uint32_t(name.size())));
}

bool starts_array_reference(const ExprCompiler& ec) {
  return cur_is(ec, '&') ||
         (cur_is(ec, kTokName) && (cur_sub(ec) == kNamePlain || cur_sub(ec) == kNameIndex));
}

int parse_argument(ExprCompiler& ec, const Callee& callee, const SigParam& p, uint32_t n,
                   ArgList* args) {
  if (cur_ends(ec)) return separator_error(ec);
  if (cur_is(ec, '@')) {
    expr_next(ec);
    int r = parse_reference(ec);
    if (r != kExprOk) return r;
    if (cg_tostka() != 0) return kExprTooLarge;
    if (!p.by_ref) report_argument(ec, callee, kExprRefNotAllowed, n);
    return kExprOk;
  }
  if (cur_is(ec, ',') || cur_is(ec, ')')) {
    // Left out: NIL in its place.
    if (cg_load(9, nullptr, 0) != 0 || cg_tostk(false, nullptr) != 0) return kExprTooLarge;
    if (!p.optional) report_argument(ec, callee, kExprArgNotOmitted, n);
    return kExprOk;
  }
  if (p.type == 'I' && starts_array_reference(ec)) {
    int r = parse_array_reference(ec);
    if (r != kExprOk) return r;
    return emitted(cg_tostka());
  }
  char type = 'A';
  int r = parse_top(ec, &type);
  if (r != kExprOk) return r;
  if (p.type == 'X') {
    if (cg_tostkx() != 0) return kExprTooLarge;
  } else {
    bool typed = p.type == 'N' || p.type == 'C' || p.type == 'L';
    bool allowed = (callee.flags & kImmediates) != 0 && (callee.flags & kFlagsWord) != 0 &&
                   n <= kImmediateArguments && typed;
    uint8_t immediate = 0;
    if (cg_tostk(allowed, &immediate) != 0) return kExprTooLarge;
    if (immediate != 0) args->immediate_bits |= 1u << (8 + n - 1);
  }
  bool mismatch = p.type == '@' ||
                  (p.type != 'X' && p.type != 'A' && type != 'A' && type != p.type);
  if (mismatch) report_argument(ec, callee, kExprArgType, n);
  return kExprOk;
}

// The arguments from the first token after "(" to the token after ")". Each
// argument's code starts at a mark; with two or more, the code is reordered
// so that the last argument's runs first.
int parse_arguments(ExprCompiler& ec, const Callee& callee, SigReader sig, ArgList* args) {
  int first_mark = -1;
  if (!cur_is(ec, ')')) {
    for (;;) {
      int mark = pb_mark();
      if (mark < 0) return kExprTooLarge;
      if (first_mark < 0) first_mark = mark;
      uint32_t n = ++args->count;
      SigParam p;
      if (!sig_next(sig, &p)) {
        report_argument(ec, callee, kExprTooManyArgs, n);
        p = SigParam{'A', true, true};
      }
      int r = parse_argument(ec, callee, p, n, args);
      if (r != kExprOk) return r;
      if (cur_is(ec, ')')) break;
      if (!cur_is(ec, ',')) return separator_error(ec);
      expr_next(ec);
    }
  }
  SigParam rest;
  if (sig_next(sig, &rest) && !rest.optional) report_argument(ec, callee, kExprArgsMissing, 0);
  if (args->count >= 2 && pb_reverse(first_mark) != 0) return kExprTooLarge;
  if (first_mark >= 0) pb_setmarks(first_mark);
  expr_next(ec);
  return kExprOk;
}

// Reads "(" and the first token of the list; a statement end there is given
// back to the caller's statement.
int open_list(ExprCompiler& ec) {
  expr_next(ec);
  if (!cur_is(ec, '(')) return kExprSyntax;
  if (expr_next(ec)) {
    expr_unget(ec);
    return kExprMissingParen;
  }
  return kExprOk;
}

int patch_here(int32_t operand) {
  if (pb_jumpop(uint32_t(operand), pb_codepos()) == kObjNone) return kExprTooLarge;
  cg_resetpeep();
  return kExprOk;
}

// IIF(c, a, b), also IIF(c ? a : b). An empty false part gives NIL, so the
// value stack holds one value either way.
int parse_iif(ExprCompiler& ec) {
  int r = open_list(ec);
  if (r != kExprOk) return r;
  if (cur_is(ec, ')')) return kExprInvalidElement;
  char condition = 'L';
  if ((r = parse_typed(ec, &condition)) != kExprOk) return r;
  int32_t to_false = cg_jfalse('#');
  if (to_false < 0) return kExprTooLarge;
  if (!cur_is(ec, ',') && !cur_is(ec, '?')) return inline_list_error(ec);
  expr_next(ec);
  char part = 'A';
  if ((r = parse_top(ec, &part)) != kExprOk) return r;
  int32_t to_end = cg_jump(0);
  if (to_end < 0) return kExprTooLarge;
  if (!cur_is(ec, ',') && !cur_is(ec, ':')) return inline_list_error(ec);
  expr_next(ec);
  if ((r = patch_here(to_false)) != kExprOk) return r;
  if (cur_is(ec, ')')) {
    if (cg_load(9, nullptr, 0) != 0) return kExprTooLarge;
  } else {
    part = 'A';
    if ((r = parse_top(ec, &part)) != kExprOk) return r;
  }
  if ((r = patch_here(to_end)) != kExprOk) return r;
  if (!cur_is(ec, ')')) return inline_list_error(ec);
  expr_next(ec);
  return kExprOk;
}

// SWITCH(c1 ? x1, c2 ? x2, ..., # d): the value of the first case whose
// condition holds, else the default, else .F.. The jumps to the end wait on
// the pending-jump list.
int parse_switch(ExprCompiler& ec, char* type) {
  int r = open_list(ec);
  if (r != kExprOk) return r;
  if (cur_is(ec, ')')) return kExprInvalidElement;
  ExprParseState& ps = ec.parse;
  int base = ps.pending_count;
  bool has_default = false;
  for (;;) {
    if (cur_is(ec, kTokCompare) && cur_sub(ec) == '#') {
      expr_next(ec);
      if ((r = parse_typed(ec, type)) != kExprOk) return r;
      has_default = true;
      break;
    }
    char condition = 'L';
    if ((r = parse_typed(ec, &condition)) != kExprOk) return r;
    int32_t next_case = cg_jfalse('#');
    if (next_case < 0) return kExprTooLarge;
    if (!cur_is(ec, '?')) return kExprInvalidElement;
    expr_next(ec);
    if ((r = parse_typed(ec, type)) != kExprOk) return r;
    if (ps.pending_count >= kExprListSize) return kExprTooLarge;
    int32_t to_end = cg_jump(0);
    if (to_end < 0) return kExprTooLarge;
    ps.pending[ps.pending_count++] = uint32_t(to_end);
    if ((r = patch_here(next_case)) != kExprOk) return r;
    if (!cur_is(ec, ',')) break;
    expr_next(ec);
  }
  if (!has_default) {
    const uint8_t no = 0;
    if (cg_load(6, &no, 1) != 0) return kExprTooLarge;
  }
  for (int i = base; i < ps.pending_count; ++i) {
    if (pb_jumpop(ps.pending[i], pb_codepos()) == kObjNone) return kExprTooLarge;
  }
  ps.pending_count = base;
  cg_resetpeep();
  if (!cur_is(ec, ')')) return inline_list_error(ec);
  expr_next(ec);
  return kExprOk;
}

}  // namespace

HandOverMark handover_mark(const ExprCompiler& ec) { return {cg_handovers(), ec.parse.released}; }

int release_handovers(ExprCompiler& ec, const HandOverMark& mark) {
  uint32_t made = cg_handovers() - mark.handovers;
  uint32_t nested = ec.parse.released - mark.released;
  uint32_t own = made > nested ? made - nested : 0;
  ec.parse.released += own;
  while (own != 0) {
    uint32_t n = std::min(own, kPopStkMax);
    if (cg_popstk(n) != 0) return kExprTooLarge;
    own -= n;
  }
  return kExprOk;
}

int call_routine(ExprCompiler& ec, const char* name, uint32_t words) {
  if (ec.iface->routine_index == nullptr) return kExprTooLarge;
  uint8_t kind = 0;
  uint32_t index = ec.iface->routine_index(name, &kind);
  return emitted(cg_call(index, kind, words));
}

int parse_call(ExprCompiler& ec, char* type, CallMode mode) {
  Callee callee;
  callee.name = cur_text(ec);
  if (callee.name == "IIF" || callee.name == "IF" || callee.name == "SWITCH") {
    int r = callee.name == "SWITCH" ? parse_switch(ec, type) : parse_iif(ec);
    if (r != kExprOk) return r;
    return mode == CallMode::kStatement ? emitted(cg_pop()) : kExprOk;
  }
  if (ec.iface->function_lookup == nullptr) return kExprSyntax;
  const char* signature = nullptr;
  callee.index = ec.iface->function_lookup(callee.name.c_str(), &signature, &callee.flags);
  check_prototype(ec, callee, mode);
  char result = 'A';
  SigReader sig = sig_start(signature, &result);
  if (mode == CallMode::kValue && !fit(type, result)) return kExprTypeMismatch;
  int r = open_list(ec);
  if (r != kExprOk) return r;

  HandOverMark mark = handover_mark(ec);
  ArgList args;
  if ((r = parse_arguments(ec, callee, sig, &args)) != kExprOk) return r;
  bool flags_word = (callee.flags & kFlagsWord) != 0;
  uint32_t words = args.count + (flags_word ? 1 : 0);
  if (flags_word && cg_pushw(args.count | args.immediate_bits) != 0) return kExprTooLarge;
  uint32_t routine = callee.index;
  uint8_t kind = uint8_t(callee.flags & kCallKind);
  if ((callee.flags & kThroughApi) != 0) {
    if (cg_pushdesc(callee.index) != 0 || ec.iface->routine_index == nullptr) return kExprTooLarge;
    ++words;
    routine = ec.iface->routine_index("KXCALLAPI", &kind);
  }
  if (cg_call(routine, kind, words) != 0) return kExprTooLarge;
  if ((r = release_handovers(ec, mark)) != kExprOk) return r;
  return mode == CallMode::kStatement ? emitted(cg_pop()) : kExprOk;
}
