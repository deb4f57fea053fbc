// Built-in routines called the way compiled code calls them, with their one result read back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/value_items.h"
#include "vm/call_convention.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"
#include "vm/vm_fixture.h"

// The one item a routine left, copied off the value stack.
struct Result {
  ItemKind kind = kItemFree;
  std::string text;  // texts and binary values; the 8 characters of a date
  double number = 0;
  bool logical = false;
  bool integerForm = false;
  const char* chars = nullptr;  // where a text's characters were, for buffer reuse
};

class BuiltinCall : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    SetSettings& s = set_settings();
    set_settings_reset(s);
    session_defaults(s);
    national_defaults(s);
  }

  // A routine that receives the CallFlags word: argument i in words[i]; an
  // argument given as `Immediate(n)` goes as an immediate integer.
  Result Flags(VmRoutine routine, const std::vector<const uint8_t*>& args) {
    std::vector<VmWord> words(args.size() + 1);
    uint32_t flags = uint32_t(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      auto it = immediates_.find(args[i]);
      if (it != immediates_.end()) {
        flags |= 1u << (8 + i);
        words[i + 1] = it->second;
      } else {
        words[i + 1] = item_word(args[i]);
      }
    }
    words[0] = VmWord(flags);
    return Run(routine, words.data());
  }
  // A routine that receives its arguments from words[0] on.
  Result Fixed(VmRoutine routine, const std::vector<const uint8_t*>& args) {
    std::vector<VmWord> words;
    for (const uint8_t* a : args) words.push_back(item_word(a));
    words.push_back(kAbsent);
    return Run(routine, words.data());
  }
  // A marker argument standing for the immediate integer n.
  const uint8_t* Immediate(int32_t n) {
    const uint8_t* marker = v_.nil();
    immediates_[marker] = VmWord(n);
    return marker;
  }

  // The error line of a call that must end the run.
  template <typename Call>
  std::string Error(Call call) {
    return Ends([&] { call(); }).substr(0, 12);
  }

  // A temporary text on the value stack owning its buffer, as an argument of
  // an expression arrives: moved to the temporary-item list.
  const uint8_t* Temporary(const std::string& s) {
    stk_pushstrn(s.data(), uint32_t(s.size()));
    StackItem* item = rpn_popitem();
    tmpitem_push(item);
    return reinterpret_cast<const uint8_t*>(item);
  }

  Values v_;

 private:
  Result Run(VmRoutine routine, const VmWord* words) {
    int height = rpn_height();
    routine(words);
    EXPECT_EQ(rpn_height(), height + 1) << "a routine leaves exactly one result";
    Result r;
    const StackItem* top = rpn_top();
    r.kind = ItemKind(top->kind);
    switch (top->kind) {
      case kItemText:
      case kItemBinary:
        r.text.assign(top->text.chars, top->text.length);
        r.chars = top->text.chars;
        break;
      case kItemNumber:
        r.integerForm = top->number.form == kFormInteger;
        r.number = r.integerForm ? top->number.integer : top->number.real;
        break;
      case kItemLogical: r.logical = top->logical != 0; break;
      case kItemDate: r.text.assign(top->date, 8); break;
      default: break;
    }
    rpn_pop();
    tmpitem_pop(tmpitem_count());
    return r;
  }

  std::map<const uint8_t*, VmWord> immediates_;
};
