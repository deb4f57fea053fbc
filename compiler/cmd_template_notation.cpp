// The reader of the template notation: catalogue rows into records.
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "compiler/cmd_template_notation.h"
#include "compiler/command_words.h"

namespace compiler {

namespace {

using Tokens = std::vector<std::string>;

// The first character must be a capital and the rest capitals or "#"; a digit rules a word out, so
// "EVENT3" is no clause word. The syntax reader and term() share this test, which keeps both
// notations agreed on what a clause word is.
bool is_upper_word(const std::string& t) {
  if (t.empty() || !std::isupper(static_cast<unsigned char>(t[0]))) return false;
  for (char c : t)
    if (!std::isupper(static_cast<unsigned char>(c)) && c != '#') return false;
  return true;
}

// Slot labels must begin in lower case because term() tries the clause-word test first: a label in
// capitals would be looked up as a clause word and not as a slot.
bool is_label_start(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

// Only a "#" that follows a letter is replaced. With n = 2, "block:b#=E" becomes "block:b2=E",
// while the literal "#1" stays as it is, since nothing has been written to out when its "#" is
// read.
std::string replace_hash(const std::string& t, int n) {
  std::string out;
  for (char c : t) {
    if (c == '#' && !out.empty() && (std::isalpha(static_cast<unsigned char>(out.back())) != 0))
      out += std::to_string(n);
    else
      out += c;
  }
  return out;
}

// --- syntax ----------------------------------------------------------------------

Tokens split_syntax(const std::string& text) {
  Tokens out;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') {
      flush();
    } else if (c == '}') {
      // The closing brace and its repeat count stay one token, so "{value:v#}*10" gives "{",
      // "value:v#" and "}*10". expand_syntax reads the count from that token.
      flush();
      std::string t = "}";
      while (i + 1 < text.size() && (text[i + 1] == '*' || std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0))
        t += text[++i];
      out.push_back(t);
    } else if (std::string("[]()|{;").find(c) != std::string::npos ||
               (c == ',' && cur.empty())) {
      // A comma gets here only when no word is under way; a comma inside a word stays part of it.
      // The brackets end a word even without a blank.
      flush();
      out.push_back(std::string(1, c));
    } else {
      cur += c;
    }
  }
  // The last word has no blank behind it to push it out.
  flush();
  return out;
}

// Both counts carry the label sn and the same kind, so slot() makes one slot of them and the value
// definitions can push sn whichever clause was written.
const Tokens kScopeTokens = split_syntax("[ ( ALL | NEXT number:sn | RECORD number:sn | REST ) ]");

// Expands %scope and the lists { items ; sep }*N into plain items.
bool expand_syntax(const Tokens& in, Tokens* out, std::string* error) {
  // A list becomes nested optional groups: "{ var:t# }*3" turns into var:t0 [ , var:t1 [ , var:t2
  // ] ]. The nesting means that a later item can only be matched after the one before it.
  for (size_t i = 0; i < in.size(); ++i) {
    const std::string& t = in[i];
    if (t == "%scope") {
      out->insert(out->end(), kScopeTokens.begin(), kScopeTokens.end());
      continue;
    }
    if (t != "{") {
      out->push_back(t);
      continue;
    }
    Tokens items, sep{","};
    bool in_sep = false;
    size_t j = i + 1;
    // The scan ends at the first closing brace, so a list cannot hold another list; its items are
    // copied as they are, without expanding %scope among them.
    for (; j < in.size() && in[j][0] != '}'; ++j) {
      if (in[j] == ";") {
        in_sep = true;
        sep.clear();
      } else {
        (in_sep ? sep : items).push_back(in[j]);
      }
    }
    // The shortest valid end is "}*" and one digit. The size is tested before the second character
    // is read, and running off the end of the row counts as the same fault.
    if (j == in.size() || in[j].size() < 3 || in[j][1] != '*') {
      *error = "a list without }*N";
      return false;
    }
    // Two characters, the brace and the star, come before the count.
    int n = std::atoi(in[j].c_str() + 2);
    if (n < 1 || items.empty()) {
      *error = "a list of no items";
      return false;
    }
    for (int k = 0; k < n; ++k) {
      // The first item stands outside any group and so is required unless the row puts the whole
      // list in brackets.
      if (k > 0) {
        out->push_back("[");
        out->insert(out->end(), sep.begin(), sep.end());
      }
      for (const std::string& item : items) out->push_back(replace_hash(item, k));
    }
    // The n - 1 groups opened above are all closed together behind the last item.
    for (int k = 1; k < n; ++k) out->push_back("]");
    i = j;
  }
  return true;
}

// The fields kind and forms go into the slot unchanged, except that slot() may switch the kind for
// an immediate record. The flag command_line is what tells "command" from "line", which are
// otherwise the same.
struct KindName {
  const char* name;
  uint8_t kind;
  uint8_t forms;
  bool command_line = false;
};
constexpr KindName kKinds[] = {
    {"value", kSlotAny, 0},          {"text", kSlotText, 0},
    {"number", kSlotNumber, 0},      {"word", kSlotText, kFormWord},
    {"word+", kSlotText, kFormWordComma}, {"line", kSlotText, kFormLine},
    {"command", kSlotText, kFormLine, true},
    {"area", kSlotAnyImmediate, kFormArea}, {"var", kSlotVar, 0},
    {"varname", kSlotVarName, 0},    {"field", kSlotField, 0},
    {"array", kSlotArray, 0},        {"block", kSlotBlock, 0},
};

// A recursive reader over the expanded tokens: seq() reads a run of items, one() a single item,
// and each calls the other for groups. Items go into one flat list and groups refer to their
// members by index, so members are stored before the group that holds them. Labels are collected
// on the side for the value definitions.
class SyntaxReader {
 public:
  SyntaxReader(ParsedRecord* r, std::map<std::string, int>* slot_labels,
               std::map<std::string, std::vector<int>>* item_labels, std::string* error)
      : r_(r), slot_labels_(slot_labels), item_labels_(item_labels), error_(error) {}

  bool read(const Tokens& tokens) {
    t_ = &tokens;
    pos_ = 0;
    if (!seq(&r_->top, "")) return false;
    if (pos_ != t_->size()) return fail("unexpected " + (*t_)[pos_]);
    return true;
  }

 private:
  bool fail(const std::string& why) {
    *error_ = why;
    return false;
  }

  // Callers keep the index and not a reference, because the list may move when it grows.
  int add(ParsedItem item) {
    r_->items.push_back(std::move(item));
    return int(r_->items.size() - 1);
  }

  // One label may name several items. In SORT, ASCENDING:a0 and /A:a0 both go under a0, and a
  // condition on a0 then lists the two.
  void label(const std::string& name, int item) {
    if (!name.empty()) (*item_labels_)[name].push_back(item);
  }

  // Items up to one of the stop tokens (not consumed) or the end.
  bool seq(std::vector<int>* out, const std::string& stops) {
    while (pos_ < t_->size()) {
      const std::string& t = (*t_)[pos_];
      // The stop token is left for the caller, which needs it to tell "|" from ")".
      if (t.size() == 1 && stops.find(t[0]) != std::string::npos) return true;
      int item = -1;
      if (!one(&item)) return false;
      out->push_back(item);
    }
    // Running out of tokens is right only for the top sequence, which has no stop tokens.
    return stops.empty() ? true : fail("a group is not closed");
  }

  bool one(int* item) {
    std::string t = (*t_)[pos_++];
    if (t == "[") {
      // The group is built in a local and stored last; the nested seq() adds to the record's
      // items, which could move an entry already placed there.
      ParsedItem g;
      g.type = ItemType::kOptional;
      g.seqs.resize(1);
      if (!seq(&g.seqs[0], "]")) return false;
      // Steps over the "]" at which seq() stopped.
      ++pos_;
      if (g.seqs[0].empty()) return fail("an empty group");
      *item = add(std::move(g));
      return true;
    }
    if (t == "(") {
      ParsedItem g;
      g.type = ItemType::kChoice;
      for (;;) {
        g.seqs.emplace_back();
        if (!seq(&g.seqs.back(), "|)")) return false;
        if (g.seqs.back().empty()) return fail("an empty alternative");
        // seq() stopped at "|" or ")"; the first starts another alternative, the second ends the
        // group.
        if ((*t_)[pos_++] == ")") break;
      }
      *item = add(std::move(g));
      return true;
    }
    std::string name;
    size_t colon = t.find(':');
    // Splits at the first colon: "block:b0=E" gives the kind "block" and the name "b0=E", whose
    // default is cut off later in slot(). The operator ":=" begins with its colon and must stay
    // whole.
    if (colon != std::string::npos && colon > 0 && t != ":=") {
      name = t.substr(colon + 1);
      t = t.substr(0, colon);
    }
    ParsedItem it;
    if (t == ",") {
      it.type = ItemType::kComma;
    } else if (t == ":=") {
      it.type = ItemType::kAssign;
    } else if (t.size() == 2 && t[0] == '/' && std::isupper(static_cast<unsigned char>(t[1]))) {
      it.type = ItemType::kSwitch;
      it.operand = t[1];
    } else if (is_upper_word(t)) {
      it.type = ItemType::kClause;
      // The operand is a position in this record's own clause list, not the row of the global word
      // table.
      it.operand = clause(t);
      if (it.operand < 0) return fail("no clause word " + t);
    } else {
      // Whatever is left must be a value slot. Slots are entered in their own label map, so
      // label() is not called for them.
      return slot(t, name, item);
    }
    *item = add(std::move(it));
    label(name, *item);
    return true;
  }

  int clause(const std::string& word) {
    int row = clause_word_row(word.c_str());
    if (row < 0) return -1;
    // A word used twice keeps its first position, so the list has no duplicates and stays in order
    // of first appearance.
    for (size_t i = 0; i < r_->clauses.size(); ++i)
      if (r_->clauses[i] == row) return int(i);
    r_->clauses.push_back(row);
    return int(r_->clauses.size() - 1);
  }

  bool slot(const std::string& kind_text, std::string name, int* item) {
    char fallback = 0;
    size_t eq = name.find('=');
    if (eq != std::string::npos) {
      // Exactly one character may follow "=", and it must be one of the known defaults.
      if (eq + 2 != name.size() || std::string("01NSnE").find(name[eq + 1]) == std::string::npos)
        return fail("a bad default in " + name);
      fallback = name[eq + 1];
      name = name.substr(0, eq);
    }
    const KindName* k = nullptr;
    for (const KindName& kn : kKinds)
      if (kind_text == kn.name) k = &kn;
    if (k == nullptr || name.empty() || !is_label_start(name[0]))
      return fail("no value kind " + kind_text + ":" + name);
    uint8_t kind = k->kind;
    // This needs the record's immediate flag, which tpl_parse sets before the syntax is read.
    if (kind == kSlotAny && r_->immediate) kind = kSlotAnyImmediate;
    // Zero means that no default was written; the default '0' is a character and differs from it.
    if (fallback == 0) fallback = kind == kSlotBlock ? 'N' : 'S';
    auto found = slot_labels_->find(name);
    int number = 0;
    if (found == slot_labels_->end()) {
      number = int(r_->slots.size());
      r_->slots.push_back(ParsedSlot{kind, k->forms, fallback, name, k->command_line});
      (*slot_labels_)[name] = number;
    } else {
      // A repeated label reuses the slot, as with FILE word:file written twice in LIST. Kind and
      // forms must agree, and the default of the first appearance stays in force.
      number = found->second;
      const ParsedSlot& d = r_->slots[size_t(number)];
      if (d.kind != kind || d.forms != k->forms) return fail("slot " + name + " of two kinds");
    }
    ParsedItem it;
    it.type = ItemType::kSlot;
    it.operand = number;
    *item = add(std::move(it));
    return true;
  }

  ParsedRecord* r_;
  std::map<std::string, int>* slot_labels_;
  std::map<std::string, std::vector<int>>* item_labels_;
  std::string* error_;
  const Tokens* t_ = nullptr;
  size_t pos_ = 0;
};

// What a sequence can begin with; true when every item of it may be left out.
bool first_of(ParsedRecord* r, const std::vector<int>& seq);

// Marks in the record how this item can begin, and returns true if the next item of the sequence
// can come first as well. first_clauses must already have one entry per clause.
bool first_of_item(ParsedRecord* r, int index) {
  const ParsedItem& it = r->items[size_t(index)];
  switch (it.type) {
    case ItemType::kSlot: r->first_value = true; return false;
    case ItemType::kClause: r->first_clauses[size_t(it.operand)] = true; return false;
    case ItemType::kComma: r->first_comma = true; return false;
    case ItemType::kSwitch: r->first_switches += char(it.operand); return false;
    case ItemType::kAssign: r->first_assign = true; return false;
    // The group adds its beginnings but may be absent, so the caller goes on to the next item:
    // "[TAG] [word:order]" can begin with TAG or with a value.
    case ItemType::kOptional: first_of(r, it.seqs[0]); return true;
    case ItemType::kChoice:
      // Each alternative adds its beginnings; the group itself is taken as present, which ends the
      // search.
      for (const std::vector<int>& alt : it.seqs) first_of(r, alt);
      return false;
  }
  return false;
}

bool first_of(ParsedRecord* r, const std::vector<int>& seq) {
  for (int index : seq)
    if (!first_of_item(r, index)) return false;
  return true;
}

// --- value definitions ------------------------------------------------------------

Tokens split_values(const std::string& text, std::string* error) {
  Tokens out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "a text without its closing quote";
        return {};
      }
      // The quotes stay on the token, so push() can tell a text from a label and blanks or
      // brackets inside it are not split.
      out.push_back(text.substr(i, end - i + 1));
      i = end + 1;
    } else if (c == '.' && i + 2 < text.size() && text[i + 2] == '.') {
      // Takes .T. and .F. as three characters, dots included.
      out.push_back(text.substr(i, 3));
      i += 3;
    } else if (std::string("?:|()!").find(c) != std::string::npos) {
      out.push_back(std::string(1, c));
      ++i;
    } else {
      size_t end = text.find_first_of(" ?:|()!\"", i);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

// The steps of a block up to its END (not included) from `from`; the index
// of that END.
size_t block_end(const Tokens& t, size_t from) {
  // IF and EACH both close with END, so they are counted together; the END met at depth zero
  // belongs to the caller's block.
  int depth = 0;
  for (size_t i = from; i < t.size(); ++i) {
    if (t[i] == "IF" || t[i] == "EACH") ++depth;
    if (t[i] == "END") {
      if (depth == 0) return i;
      --depth;
    }
  }
  return t.size();
}

bool expand_values(const Tokens& in, const std::map<std::string, int>& slots, Tokens* out,
                   std::string* error) {
  for (size_t i = 0; i < in.size(); ++i) {
    const std::string& t = in[i];
    if (t == "%scope") {
      // %scope ( x ): the scope letter with x as the last choice, then sn.
      if (i + 1 >= in.size() || in[i + 1] != "(") {
        *error = "%scope without its default";
        return false;
      }
      // Counting brackets lets the default hold brackets of its own.
      size_t close = i + 1;
      for (int depth = 0; close < in.size(); ++close) {
        if (in[close] == "(") ++depth;
        if (in[close] == ")" && --depth == 0) break;
      }
      if (close == in.size()) {
        *error = "%scope( is not closed";
        return false;
      }
      Tokens letter = split_values("ALL ? \"A\" : NEXT ? \"N\" : RECORD ? \"E\" : REST ? \"R\" :",
                                   error);
      out->insert(out->end(), letter.begin(), letter.end());
      // Copies the default with its brackets, so that it forms the last choice as one push.
      // %scope("A") ends in REST ? "R" : ( "A" ) sn.
      out->insert(out->end(), in.begin() + long(i) + 1, in.begin() + long(close) + 1);
      out->push_back("sn");
      i = close;
      continue;
    }
    if (t != "EACH") {
      out->push_back(t);
      continue;
    }
    if (i + 1 >= in.size()) {
      *error = "EACH without a name";
      return false;
    }
    const std::string base = in[i + 1];
    size_t end = block_end(in, i + 2);
    if (end == in.size()) {
      *error = "EACH without END";
      return false;
    }
    Tokens body(in.begin() + long(i) + 2, in.begin() + long(end));
    // The numbers come from the slots of the syntax, counted up from 0 until one is missing. With
    // slots v0 and v1, "EACH v v# END" becomes IF v0 v0 END IF v1 v1 END; with no v0 it leaves
    // nothing.
    for (int k = 0; slots.count(base + std::to_string(k)) != 0; ++k) {
      Tokens once{"IF", base + std::to_string(k)};
      for (const std::string& b : body) once.push_back(replace_hash(b, k));
      once.push_back("END");
      // The body may hold another EACH or %scope, so each copy is expanded in turn.
      if (!expand_values(once, slots, out, error)) return false;
    }
    i = end;
  }
  return true;
}

// Turns the expanded tokens into a flat list of steps in which IF and "?" become jumps to step
// numbers. Conditions go into a separate list and the jumps name them by index. It looks up the
// items, clauses and slots of the syntax, so the syntax must be read first.
class ValueReader {
 public:
  ValueReader(ParsedRecord* r, const std::map<std::string, int>& slots,
              const std::map<std::string, std::vector<int>>& items, std::string* error)
      : r_(r), slots_(slots), items_(items), error_(error) {}

  bool read(const Tokens& tokens) {
    t_ = &tokens;
    pos_ = 0;
    if (!steps("")) return false;
    if (pos_ != t_->size()) return fail("unexpected " + (*t_)[pos_]);
    return true;
  }

 private:
  bool fail(const std::string& why) {
    *error_ = why;
    return false;
  }
  bool at(const char* s) const { return pos_ < t_->size() && (*t_)[pos_] == s; }
  int here() const { return int(r_->steps.size()); }
  // What value means depends on the step: a condition index, a slot number, a word or a logical.
  // The returned index lets the caller fill in a jump's target later.
  int emit(DefOp op, int32_t value = 0, const std::string& text = "") {
    ParsedStep s;
    s.op = op;
    s.value = value;
    s.text = text;
    r_->steps.push_back(s);
    return here() - 1;
  }

  bool steps(const char* stop) {
    while (pos_ < t_->size()) {
      // END and ELSE are left for the IF that is being read; at the top level there is none.
      if (at("END") || at("ELSE")) return *stop != 0 ? true : fail("END without IF");
      if (!step()) return false;
    }
    return *stop == 0 ? true : fail("IF without END");
  }

  bool step() {
    const std::string t = (*t_)[pos_];
    struct Plain {
      const char* word;
      DefOp op;
    };
    static constexpr Plain kPlain[] = {
        {"CF", DefOp::kCallFlags},      {"REPEAT", DefOp::kRepeat}, {"RET", DefOp::kReturn},
        {"EVENT3", DefOp::kEventNames}, {"LOCALS", DefOp::kLocals}, {"STATICS", DefOp::kStatics},
        {"NOPARAMS", DefOp::kNoParams},
    };
    // These words are tested before anything else and emit one step without operand; LOCALS and
    // STATICS also mark the record as one that declares names.
    for (const Plain& p : kPlain) {
      if (t == p.word) {
        ++pos_;
        emit(p.op);
        if (p.op == DefOp::kLocals) r_->declares = '@';
        if (p.op == DefOp::kStatics) r_->declares = '#';
        return true;
      }
    }
    if (t == "CALL") {
      if (pos_ + 1 >= t_->size()) return fail("CALL without a routine");
      emit(DefOp::kCall, 0, (*t_)[pos_ + 1]);
      pos_ += 2;
      return true;
    }
    if (t == "IF") {
      ++pos_;
      int cond = -1;
      if (!condition(&cond)) return false;
      int jump = emit(DefOp::kJumpUnless, cond);
      if (!steps("IF")) return false;
      if (at("ELSE")) {
        ++pos_;
        // The jump over the ELSE part is emitted before the first target is set, so a false
        // condition lands on the first ELSE step. In the other order it would land on this jump
        // and skip both parts.
        int over = emit(DefOp::kJump);
        r_->steps[size_t(jump)].target = here();
        if (!steps("IF")) return false;
        r_->steps[size_t(over)].target = here();
      } else {
        r_->steps[size_t(jump)].target = here();
      }
      ++pos_;  // END
      return true;
    }
    return push();
  }

  // A push, or a choice between two: cond ? x : y.
  bool push() {
    // A label may begin a condition or be the value itself, and only the "?" after it decides. So
    // a condition is tried first and the position is kept for going back.
    size_t save = pos_;
    int cond = -1;
    if (pos_ < t_->size() && is_name((*t_)[pos_]) && condition(&cond) && at("?")) {
      ++pos_;
      int jump = emit(DefOp::kJumpUnless, cond);
      if (!push()) return false;
      if (!at(":")) return fail("? without :");
      ++pos_;
      int over = emit(DefOp::kJump);
      r_->steps[size_t(jump)].target = here();
      // The second value is itself a push, so choices chain to the right. "ON ? .T. : OFF ? .F. :
      // v" gives seven steps, 0 to 6: a false ON jumps to 3, a false OFF to 6, and both jumps
      // after a push go to 7.
      if (!push()) return false;
      r_->steps[size_t(over)].target = here();
      return true;
    }
    // Undoes the trial: the condition it added, if any, is dropped and its error text cleared.
    // Without the clearing, a plain push such as nil would leave an error behind.
    if (cond >= 0) r_->conditions.pop_back();
    error_->clear();
    pos_ = save;
    if (pos_ >= t_->size()) return fail("a push is missing");
    const std::string t = (*t_)[pos_++];
    if (t == "(") {
      if (!push()) return false;
      if (!at(")")) return fail("( without )");
      ++pos_;
      return true;
    }
    if (t[0] == '"') {
      emit(DefOp::kPushText, 0, t.substr(1, t.size() - 2));
    } else if (t[0] == '#' && t.size() > 1) {
      emit(DefOp::kPushWord, int32_t(std::strtol(t.c_str() + 1, nullptr, 10)));
    } else if (t == ".T." || t == ".F.") {
      emit(DefOp::kPushLogical, t == ".T." ? 1 : 0);
    } else if (t == "nil") {
      // Tested before the slots, so a slot labelled nil could not be pushed.
      emit(DefOp::kPushNil);
    } else if (slots_.count(t) != 0) {
      emit(DefOp::kPushSlot, slots_.at(t));
    } else {
      return fail("nothing to push: " + t);
    }
    return true;
  }

  static bool is_name(const std::string& t) {
    return t == "!" || std::isalpha(static_cast<unsigned char>(t[0])) != 0;
  }

  bool condition(int* out) {
    ParsedCondition c;
    if (at("!")) {
      // One flag serves the whole condition: "!a|b" means neither a nor b.
      c.negate = true;
      ++pos_;
    }
    for (;;) {
      if (pos_ >= t_->size()) return fail("a condition is missing");
      const std::string t = (*t_)[pos_++];
      if (!term(t, &c)) return fail("no item or slot " + t);
      if (!at("|")) break;
      ++pos_;
    }
    r_->conditions.push_back(c);
    *out = int(r_->conditions.size() - 1);
    return true;
  }

  bool term(const std::string& t, ParsedCondition* c) {
    if (is_upper_word(t)) {
      int row = clause_word_row(t.c_str());
      bool any = false;
      // Takes in every item of the word, wherever it stands in the syntax; a word that the syntax
      // does not use makes the condition fail.
      for (size_t i = 0; i < r_->items.size(); ++i) {
        const ParsedItem& it = r_->items[i];
        if (it.type == ItemType::kClause && r_->clauses[size_t(it.operand)] == row) {
          c->items.push_back(int(i));
          any = true;
        }
      }
      return any;
    }
    auto s = slots_.find(t);
    if (s != slots_.end()) {
      c->slots.push_back(s->second);
      return true;
    }
    auto it = items_.find(t);
    if (it == items_.end()) return false;
    c->items.insert(c->items.end(), it->second.begin(), it->second.end());
    return true;
  }

  ParsedRecord* r_;
  const std::map<std::string, int>& slots_;
  const std::map<std::string, std::vector<int>>& items_;
  std::string* error_;
  const Tokens* t_ = nullptr;
  size_t pos_ = 0;
};

}  // namespace

bool tpl_parse(const CommandRow& row, ParsedRecord* record, std::string* error) {
  *record = ParsedRecord{};
  uint8_t command = cmd_word(row.command);
  // The word found is compared with the row's, so a row has to spell its command exactly as the
  // table does.
  if (command == kNoKeyword || std::string(kCommandWordTable[command].word) != row.command) {
    *error = std::string("no command word ") + row.command;
    return false;
  }
  record->command = command;
  // Set before the syntax is read, because slot() chooses the kind of a "value" slot by it.
  record->immediate = row.immediate;
  record->syntax = row.syntax;

  std::map<std::string, int> slot_labels;
  std::map<std::string, std::vector<int>> item_labels;
  Tokens syntax;
  if (!expand_syntax(split_syntax(row.syntax), &syntax, error)) return false;
  SyntaxReader reader(record, &slot_labels, &item_labels, error);
  if (!reader.read(syntax)) return false;

  // The clause list is complete only now, and first_of() writes into this vector by clause
  // position.
  record->first_clauses.assign(record->clauses.size(), false);
  first_of(record, record->top);
  if (!record->top.empty()) {
    const ParsedItem& head = record->items[size_t(record->top[0])];
    // Only a "command" slot that opens the syntax makes this a command-line record, as in RUN.
    record->command_line = head.type == ItemType::kSlot && record->slots[size_t(head.operand)].command_line;
  }

  Tokens values = split_values(row.values, error);
  // An empty result is no fault, as some rows have no value definitions, so the error text
  // decides. The caller must therefore pass in an empty one.
  if (!error->empty()) return false;
  Tokens expanded;
  if (!expand_values(values, slot_labels, &expanded, error)) return false;
  ValueReader vreader(record, slot_labels, item_labels, error);
  return vreader.read(expanded);
}

}  // namespace compiler
