// The template matcher: the choice of a command's variant, clauses in any
// order, and the check of the items that must be given.
#include <cstring>

#include "compiler/cmd_statement.h"
#include "compiler/core/lexer.h"
#include "compiler/core/message_send.h"
#include "compiler/core/messages.h"
#include "compiler/core/token_stream.h"

namespace compiler {

namespace {

constexpr uint32_t kMsgRedundant = 2001;
constexpr uint32_t kMsgIncomplete = 2011;
constexpr uint8_t kSubAssign = 252;  // ":=" among the compound assignments

enum class TokClass { kEnd, kClause, kComma, kValue, kSwitch, kAssign, kOther, kError };

bool is_name(const CurrentToken& t) { return t.cls == kTokName; }

// Tokens other than names, "*" and "," that begin a value: literals, "(",
// "{", a macro, signs and .NOT., ++ and --.
bool starts_value(const CurrentToken& t) {
  switch (t.cls) {
    case kTokNumber:
    case kTokString:
    case kTokBlockText:
    case '(':
    case '{':
    case '&':
    case kTokLogical:
    case kTokNull:
    case kTokNot:
    case kTokAdd:
    case kTokIncDec: return true;
    default: return false;
  }
}

// What kind of template item the current token can match.
TokClass classify(CmdStatement& st) {
  if (st.switch_pending) return TokClass::kSwitch;
  const CurrentToken& t = tok_current();
  switch (t.cls) {
    case kTokLineEnd:
    case kTokEnd: return TokClass::kEnd;
    case kTokName: return t.subclass < kNameCall ? TokClass::kClause : TokClass::kValue;
    case ',': return TokClass::kComma;
    case kTokCompound: return t.subclass == kSubAssign ? TokClass::kAssign : TokClass::kOther;
    case kTokMul:
      if (t.subclass == '*') return TokClass::kValue;
      if (t.subclass != '/') return TokClass::kOther;
      break;
    default: return starts_value(t) ? TokClass::kValue : TokClass::kOther;
  }
  // A switch: "/" and a one-letter name.
  if (tok_next()) {
    msg_send(kMsgStatement, kMsgIncomplete, "");
    return TokClass::kError;
  }
  const CurrentToken& letter = tok_current();
  if (!is_name(letter) || std::strlen(letter.text) != 1 || letter.text[0] < 'A' ||
      letter.text[0] > 'Z') {
    syntax_error(0);
    return TokClass::kError;
  }
  st.switch_pending = true;
  st.switch_letter = letter.text[0];
  return TokClass::kSwitch;
}

void redundant() { msg_sendf(kMsgStatement, kMsgRedundant, ": %s", tok_current().text); }

enum Outcome { kNone, kTaken, kFailed };

class Matcher {
 public:
  explicit Matcher(CmdStatement& st) : st_(st), r_(*st.record) {}

  // Items of a sequence from its first; a group (not the top level) matches
  // only when its first item does, unless that item is itself a group.
  // After a token was taken, an item that does not match sends the matcher
  // back to the first item, so that clauses may come in any order.
  Outcome seq(std::span<const int16_t> items, bool group) {
    bool any = false;
    bool since_start = false;
    size_t i = 0;
    for (;;) {
      TokClass c = classify(st_);
      if (c == TokClass::kError) return kFailed;
      if (c == TokClass::kEnd) return any ? kTaken : kNone;
      if (i == items.size()) {
        if (!since_start) return any ? kTaken : kNone;
        i = 0;
        since_start = false;
        continue;
      }
      Outcome o = item(items[i], c);
      if (o == kFailed) return kFailed;
      if (o == kTaken) {
        any = since_start = true;
        ++i;
        continue;
      }
      if (group && !any && i == 0 && !is_group(items[0])) return kNone;
      if (since_start) {
        i = 0;
        since_start = false;
      } else {
        ++i;
      }
    }
  }

 private:
  bool is_group(int index) const {
    ItemType t = r_.items()[size_t(index)].type;
    return t == ItemType::kOptional || t == ItemType::kChoice;
  }

  Outcome take() {
    tok_next();
    return kTaken;
  }

  Outcome item(int index, TokClass c) {
    const TplItem& it = r_.items()[size_t(index)];
    uint8_t& mark = st_.marks[size_t(index)];
    const CurrentToken& t = tok_current();
    switch (it.type) {
      case ItemType::kSlot:
        if (c != TokClass::kValue || mark != 0) return kNone;
        mark = 1;
        return slot_compile(st_, it.operand) ? kTaken : kFailed;
      case ItemType::kClause:
        if (c != TokClass::kClause || t.subclass != it.operand) return kNone;
        if (mark != 0) {
          redundant();
          return kFailed;
        }
        mark = 1;
        return take();
      case ItemType::kComma:
        if (c != TokClass::kComma || mark != 0) return kNone;
        mark = 1;
        // A declared name is known to the initialisers of the items after it.
        if (r_.declares != 0 && !slot_declare_names(st_, r_.declares)) return kFailed;
        return take();
      case ItemType::kSwitch:
        if (c != TokClass::kSwitch || st_.switch_letter != it.operand) return kNone;
        if (mark != 0) {
          redundant();
          return kFailed;
        }
        mark = 1;
        st_.switch_pending = false;
        return take();
      case ItemType::kAssign:
        if (c != TokClass::kAssign || mark != 0) return kNone;
        mark = 1;
        return take();
      case ItemType::kOptional: {
        // A group that matched is entered again, so that a clause given a
        // second time is reported.
        Outcome o = seq(it.seq(0), true);
        if (o == kTaken) mark = 1;
        return o;
      }
      case ItemType::kChoice: return choice(it, &mark, c);
    }
    return kNone;
  }

  // The first alternative that takes a token. Once one has, its clauses
  // again or the first clause of another is a redundant clause.
  Outcome choice(const TplItem& it, uint8_t* mark, TokClass c) {
    if (*mark != 0) {
      Outcome o = seq(it.seq(*mark - 1u), true);
      if (o != kNone) return o;
      for (size_t k = 0; k < it.seq_count(); ++k) {
        const TplItem& head = r_.items()[size_t(it.seq(k)[0])];
        bool same = (head.type == ItemType::kClause && c == TokClass::kClause &&
                     tok_current().subclass == head.operand) ||
                    (head.type == ItemType::kSwitch && c == TokClass::kSwitch &&
                     st_.switch_letter == head.operand);
        if (same) {
          redundant();
          return kFailed;
        }
      }
      return kNone;
    }
    for (size_t k = 0; k < it.seq_count(); ++k) {
      Outcome o = seq(it.seq(k), true);
      if (o == kFailed) return kFailed;
      if (o == kTaken) {
        *mark = uint8_t(k + 1);
        return kTaken;
      }
    }
    return kNone;
  }

  CmdStatement& st_;
  const TplRecord& r_;
};

bool required(const CmdStatement& st, std::span<const int16_t> items) {
  const TplRecord& r = *st.record;
  for (int index : items) {
    const TplItem& it = r.items()[size_t(index)];
    uint8_t mark = st.marks[size_t(index)];
    switch (it.type) {
      case ItemType::kOptional:
        if (mark != 0 && !required(st, it.seq(0))) return false;
        break;
      case ItemType::kChoice:
        // One of the alternatives must be given, and given whole.
        if (mark == 0 || !required(st, it.seq(mark - 1u))) return false;
        break;
      default:
        if (mark == 0) return false;
        break;
    }
  }
  return true;
}

// Whether the record's template can begin with the current token.
bool can_begin(const TplRecord& r) {
  const CurrentToken& t = tok_current();
  switch (t.cls) {
    case kTokName: {
      uint8_t c = r.clause_of(t.text);
      return c != kNoKeyword ? r.first_clause(c) : r.first_value;
    }
    case ',': return r.first_comma;
    case kTokCompound: return t.subclass == kSubAssign && r.first_assign;
    case kTokMul:
      if (t.subclass == '/') return !r.first_switches().empty();
      return t.subclass == '*' && r.first_value;
    default: return starts_value(t) && r.first_value;
  }
}

}  // namespace

int tpl_variant(CmdStatement& st, int first, int count) {
  std::span<const TplRecord> records = tpl_records();
  st.select(&records[size_t(first)]);
  if (count == 1) {
    if (st.record->command_line && slot_forms_on())
      slot_next_raw();
    else
      tok_next();
    return first;
  }
  if (tok_next()) return first;

  const CurrentToken& t = tok_current();
  // A clause word that opens a variant chooses it; the word is taken.
  if (is_name(t)) {
    for (int i = first; i < first + count; ++i) {
      const TplRecord& r = records[size_t(i)];
      uint8_t c = r.clause_of(t.text);
      if (c == kNoKeyword || r.top().empty()) continue;
      const TplItem& head = r.items()[size_t(r.top()[0])];
      if (head.type != ItemType::kClause || head.operand != c) continue;
      st.select(&r);
      st.marks[size_t(r.top()[0])] = 1;
      tok_next();
      return i;
    }
  }

  // Otherwise the first variant that can begin with the token, unless all
  // variants read alike: then a name chooses none.
  bool alike = true;
  for (int i = first + 1; i < first + count; ++i)
    alike = alike && records[size_t(i)].syntax() == records[size_t(first)].syntax();
  int chosen = -1;
  if (alike) {
    if (!is_name(t)) chosen = first;
  } else {
    for (int i = first; i < first + count && chosen < 0; ++i)
      if (can_begin(records[size_t(i)])) chosen = i;
  }
  if (chosen < 0) {
    syntax_error(0);
    return -1;
  }
  st.select(&records[size_t(chosen)]);
  // The token is read again under the chosen variant's clause words.
  if (is_name(t)) {
    lex_unread();
  } else {
    tok_unget();
  }
  tok_next();
  return chosen;
}

MatchResult tpl_match(CmdStatement& st) {
  Matcher m(st);
  if (m.seq(st.record->top(), false) == kFailed) return MatchResult::kFailed;
  if (cmd_at_end()) return MatchResult::kMatched;
  if (!st.switch_pending && tok_current().cls == ',') return MatchResult::kComma;
  syntax_error(0);
  return MatchResult::kFailed;
}

bool tpl_required(CmdStatement& st) {
  if (required(st, st.record->top())) return true;
  msg_send(kMsgStatement, kMsgIncomplete, "");
  return false;
}

}  // namespace compiler
