// Index orders in DBF work areas, on tables and index files written by Python: SET INDEX, SET ORDER, walks through the orders, SEEK and FIND under SET EXACT and SOFTSEEK, numeric and date orders, relations into an indexed child, the order functions, the failures of opening and of damaged files, and the index-file lock shared with another process.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/areas/area_moves.h"
#include "data/areas/relations.h"
#include "data/dbf/dbf_orders.h"
#include "data/index/otx_format.h"
#include "data/commands/order_commands.h"
#include "data/commands/order_functions.h"
#include "data_fixture.h"
#include "vm/timeout.h"
#include "vm/value_stack.h"

namespace {

using datatest::ExpressionDataTest;
using datatest::lines;
using datatest::split;

class Orders : public ExpressionDataTest {
 protected:
  void SetUp() override {
    ExpressionDataTest::SetUp();
    std::string out = run_command("/usr/bin/python3 -B '" + std::string(ZEP_TEST_SOURCE_DIR) +
                                  "/order_tables.py' '" + ZEP_TEST_HELPER_DIR + "' '" + dir_.path() + "'");
    for (const std::string& line : lines(out)) {
      std::vector<std::string> f = split(line, '|');
      if (f.size() == 4 && f[0] == "walk") walks_[f[1] + "|" + f[2]] = Numbers(f[3]);
      if (f.size() == 3 && f[0] == "seek") seeks_.push_back({std::strtod(f[1].c_str(), nullptr), std::stoll(f[2])});
      if (f.size() == 3 && f[0] == "relation") relations_.push_back(std::stoll(f[2]));
    }
    ASSERT_EQ(walks_.size(), 8u) << out;
  }
  static std::vector<int64_t> Numbers(const std::string& text) {
    std::vector<int64_t> out;
    for (const std::string& n : split(text, ',')) out.push_back(std::stoll(n));
    return out;
  }

  // USE of a table of the fixture in the area, which becomes current.
  void Use(uint8_t area, const std::string& table, uint8_t share = 1) {
    ASSERT_EQ(Open(area, at(table), "", false, share), 1);
    areas().currentArea = area;
  }
  const uint8_t* AreaItem(uint8_t area) { return v_.number(area + 1); }

  // SET INDEX TO the files (ADDITIVE keeps the open ones), in the current area.
  void SetIndex(const std::vector<std::string>& files, bool additive = false, bool unique = false,
                const uint8_t* key = nullptr) {
    const uint8_t* area = v_.text("");
    if (!additive) {
      VmWord close[2] = {item_word(v_.text("")), item_word(area)};
      cmd_stind(close);
    }
    for (const std::string& f : files) {
      VmWord words[5] = {item_word(v_.text(f)), item_word(area), unique ? 1 : 0,
                         key != nullptr ? item_word(key) : kAbsent, kAbsent};
      cmd_stind(words);
    }
  }
  void SetOrder(const uint8_t* order) {
    VmWord words[2] = {item_word(order), item_word(v_.text(""))};
    cmd_stord(words);
  }
  void Seek(const uint8_t* key) {
    VmWord words[2] = {item_word(key), item_word(v_.text(""))};
    cmd_seek(words);
  }
  // SEEK(key): its result.
  bool SeekFn(const uint8_t* key) {
    VmWord words[2] = {1, item_word(key)};
    seek_fn(words);
    bool found = rpn_top()->logical != 0;
    rpn_pop();
    return found;
  }
  // A query function's text result, or its number as text.
  template <typename Fn>
  std::string Query(Fn fn, std::vector<const uint8_t*> args) {
    std::vector<VmWord> words{VmWord(args.size())};
    for (const uint8_t* a : args) words.push_back(a != nullptr ? item_word(a) : kAbsent);
    fn(words.data());
    StackItem* top = rpn_top();
    std::string out = top->kind == kItemText ? std::string(top->text.chars, top->text.length)
                                              : std::to_string(int(top->number.form == kFormInteger
                                                                       ? top->number.integer
                                                                       : top->number.real));
    rpn_pop();
    return out;
  }

  WorkArea* Current() { return area_current(); }
  int64_t Recno() { return Current()->recordNumber; }
  // FOUND, RECNO() and EOF() as one text: "T 2 F".
  std::string State() {
    const WorkArea* a = Current();
    return std::string(a->found ? "T " : "F ") + std::to_string(a->recordNumber) + (a->eof ? " T" : " F");
  }

  // The records from GO TOP forward to the end, and from GO BOTTOM back to
  // the beginning (in forward order), by their ID field.
  std::vector<int64_t> WalkForward() {
    std::vector<int64_t> ids;
    uint8_t area = areas().currentArea;
    area_gotop(area);
    while (!Current()->eof) {
      ids.push_back(std::stoll(Field(area, "ID")));
      if (skip_next_visible(area) != 0) break;
    }
    return ids;
  }
  std::vector<int64_t> WalkBackward() {
    std::vector<int64_t> ids;
    uint8_t area = areas().currentArea;
    const AreaMethods& m = *Current()->methods;
    area_gobottom(area);
    while (!Current()->eof) {
      ids.insert(ids.begin(), std::stoll(Field(area, "ID")));
      if (m.SkipPrev(area) != 0 || m.SkipFiltered(area, -1) != 0) break;
    }
    return ids;
  }

  std::map<std::string, std::vector<int64_t>> walks_;
  std::vector<std::pair<double, int64_t>> seeks_;
  std::vector<int64_t> relations_;
};

TEST_F(Orders, SetIndexMakesTheFirstOrderControllingAndGoesToItsTop) {
  Use(0, "people.dbf");
  SetIndex({"byname", "byage"});
  EXPECT_EQ(Current()->controllingOrder, 1);
  EXPECT_EQ(Recno(), walks_["byname|all"][0]);
  EXPECT_EQ(Query(indexord_fn, {}), "1");
  // ADDITIVE keeps them and the controlling order; without it they go first.
  SetIndex({"byborn"}, true);
  EXPECT_EQ(Query(indexalias_fn, {v_.number(3)}), "BYBORN");
  EXPECT_EQ(Current()->controllingOrder, 1);
  SetIndex({"byage"});
  EXPECT_EQ(Query(indexalias_fn, {v_.number(1)}), "BYAGE");
  EXPECT_EQ(Query(indexalias_fn, {v_.number(2)}), "");
  EXPECT_EQ(Recno(), walks_["byage|all"][0]);
}

TEST_F(Orders, WalksFollowTheOrderBothWaysAcrossLeavesAndLevels) {
  Use(0, "people.dbf");
  for (const char* order : {"byname", "alphabetical", "chain", "byage", "byborn"}) {
    SetIndex({order});
    EXPECT_EQ(WalkForward(), walks_[std::string(order) + "|all"]) << order;
    EXPECT_EQ(WalkBackward(), walks_[std::string(order) + "|all"]) << order;
  }
  SetIndex({"byname"});
  set_settings().flags[kSetDeleted] = 1;
  EXPECT_EQ(WalkForward(), walks_["byname|visible"]);
  EXPECT_EQ(WalkBackward(), walks_["byname|visible"]);
  set_settings().flags[kSetDeleted] = 0;
  Current()->filter = cob_register(Object("AGE > 0"));
  EXPECT_EQ(WalkForward(), walks_["byname|positive"]);
  EXPECT_EQ(WalkBackward(), walks_["byname|positive"]);
}

TEST_F(Orders, AKeyOfAnotherLengthThanTheOrdersIsPaddedOrCut) {
  Use(0, "people.dbf");
  const std::vector<int64_t>& byName = walks_["byname|all"];
  for (const char* order : {"widened", "doubled"}) {
    SetIndex({order});
    EXPECT_EQ(WalkForward(), byName) << order;
    EXPECT_EQ(WalkBackward(), byName) << order;
    // The order finds the current record by its key, sized as the file's.
    SetOrder(v_.number(0));
    area_goto(0, byName[10]);
    SetOrder(v_.number(1));
    EXPECT_EQ(Recno(), byName[10]) << order;
    EXPECT_EQ(skip_next_visible(0), 0);
    EXPECT_EQ(Recno(), byName[11]) << order;
    Seek(v_.text(Raw(0, "NAME")));
    EXPECT_EQ(Current()->found, 1) << order;
  }
}

TEST_F(Orders, ChangesAndAppendsMoveTheirKeys) {
  Use(0, "people.dbf");
  SetIndex({"byname"});
  std::vector<int64_t> before = WalkForward();
  area_goto(0, 3);
  Put(0, "NAME", v_.text("ZZZZZZZZ"));
  std::vector<int64_t> after = WalkForward();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(after.back(), 3);
  EXPECT_EQ(dbf_methods().AppendBlank(0), 0);
  // The blank record (its ID blank too) has the blank name, which orders
  // before every other.
  after = WalkForward();
  EXPECT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.front(), 0);
}

// An exclusive area keeps a changed record in its window, so its orders
// stay "being updated" until the table holds the change: a writer killed
// before that leaves orders that answer 84, never keys its table lacks.
TEST_F(Orders, AnExclusiveChangeKeepsItsOrderMarkedUntilTheTableHoldsIt) {
  auto signature = [&] {
    FILE* f = std::fopen(at("byname.otx").c_str(), "rb");
    int byte = f != nullptr ? std::fgetc(f) : -1;
    if (f != nullptr) std::fclose(f);
    return byte;
  };
  const int marked = otx_updating_signature(kOtxSignatureText);
  auto change = [&](int64_t record, const char* name) {
    area_goto(0, record);
    Put(0, "NAME", v_.text(name));
    EXPECT_EQ(signature(), marked) << name;
  };
  Use(0, "people.dbf");
  SetIndex({"byname"});
  change(3, "ZZZZZZZZ");
  dbf_methods().Flush(0);
  EXPECT_EQ(signature(), kOtxSignatureText);
  EXPECT_EQ(dbf_methods().AppendBlank(0), 0);
  EXPECT_EQ(signature(), marked);
  // Closing the orders writes the table first, so they close clean.
  SetIndex({});
  EXPECT_EQ(signature(), kOtxSignatureText);
  SetIndex({"byname"});
  change(4, "AAAAAAAA");
  dbf_methods().Close(0);
  EXPECT_EQ(signature(), kOtxSignatureText);
  // What the orders hold is what the table holds.
  Use(0, "people.dbf");
  SetIndex({"byname"});
  std::vector<int64_t> walk = WalkForward();
  EXPECT_EQ(walk.front(), 0);
  EXPECT_EQ(walk[1], 4);
  EXPECT_EQ(walk.back(), 3);
}

TEST_F(Orders, StepsPastEitherEndOfAnOrder) {
  Use(0, "people.dbf");
  SetIndex({"byname"});
  const std::vector<int64_t>& order = walks_["byname|all"];
  const AreaMethods& m = *Current()->methods;
  // Back from the first key: BOF, the record stays.
  EXPECT_NE(m.SkipPrev(0), 0);
  EXPECT_EQ(Current()->bof, 1);
  EXPECT_EQ(Recno(), order.front());
  // Forward from the last: the phantom record; back from there: the last.
  area_gobottom(0);
  EXPECT_EQ(Recno(), order.back());
  EXPECT_NE(m.SkipNext(0), 0);
  EXPECT_EQ(Current()->eof, 1);
  EXPECT_EQ(Recno(), 301);
  EXPECT_EQ(m.SkipPrev(0), 0);
  EXPECT_EQ(Recno(), order.back());
  // A step of the order itself at EOF is refused.
  m.GoPhantom(0);
  EXPECT_EQ(Fails([&] { order_skip(Current(), *dbf_controlling(Current()), 1); }),
            "ERROR R0021: invalid SKIP (BOF/EOF): BYNAME");
}

TEST_F(Orders, SetOrderByNumberNameAndDigits) {
  Use(0, "people.dbf");
  SetIndex({"byname", "alphabetical", "byage", "adults"});
  struct Case {
    const uint8_t* order;
    int controlling;
  } cases[] = {
      {v_.number(3), 3},          {v_.text("byname"), 1}, {v_.text("Alphabetical"), 2},
      {v_.text("4"), 4},          {v_.text("0"), 0},      {v_.number(2), 2},
      {v_.text(""), 0},           {v_.byte(1), 1},        {v_.nil(), 0},
  };
  for (const Case& c : cases) {
    SetOrder(c.order);
    EXPECT_EQ(Current()->controllingOrder, c.controlling) << c.controlling;
  }
  // The new order is brought to the current record, which stays.
  SetOrder(v_.text("BYAGE"));
  area_gotop(0);
  int64_t record = walks_["byage|all"][0];
  ASSERT_EQ(Recno(), record);
  SetOrder(v_.number(1));
  EXPECT_EQ(Recno(), record);
  const std::vector<int64_t>& byName = walks_["byname|all"];
  EXPECT_EQ(skip_next_visible(0), 0);
  for (size_t i = 0; i + 1 < byName.size(); ++i) {
    if (byName[i] == record) {
      EXPECT_EQ(Recno(), byName[i + 1]);
    }
  }
  EXPECT_EQ(Fails([&] { SetOrder(v_.text("X")); }), "ERROR R0004: invalid parameter type: X");
  EXPECT_EQ(Fails([&] { SetOrder(v_.text("00")); }), "ERROR R0004: invalid parameter type: 00");
  EXPECT_EQ(Fails([&] { SetOrder(v_.byte(16)); }), "ERROR R0063: no active index: 16");
  EXPECT_EQ(Fails([&] { SetOrder(v_.byte(5)); }), "ERROR R0063: no active index: 5");
  EXPECT_EQ(Fails([&] { SetOrder(v_.logical(true)); }), "ERROR R0004: invalid parameter type: .T.");
}

TEST_F(Orders, SeekFindAndSeekFunctionUnderExactAndSoftseek) {
  Use(0, "seeks.dbf");
  SetIndex({"seeks"});
  // FOUND, RECNO() and EOF() after SEEK of the key, with SET EXACT off and
  // on. The keys are AB, ABC, ABC, ABCD, DEL (deleted), E.
  struct Case {
    const char* key;
    const char* exactOff;
    const char* exactOn;
  } cases[] = {
      {"AB", "T 1 F", "T 1 F"},      {"AB  ", "T 1 F", "T 1 F"},  {"ABC", "T 2 F", "T 2 F"},
      {"ABCD", "T 4 F", "T 4 F"},    {"A", "T 1 F", "F 7 T"},     {"ABCDE", "F 7 T", "F 7 T"},
      {"ABD", "F 7 T", "F 7 T"},     {"AA", "F 7 T", "F 7 T"},    {"Z", "F 7 T", "F 7 T"},
      {"", "T 1 F", "F 7 T"},        {"DEL", "T 5 F", "T 5 F"},
  };
  for (int exact = 0; exact <= 1; ++exact) {
    set_settings().flags[kSetExact] = uint8_t(exact);
    for (const Case& c : cases) {
      const char* want = exact ? c.exactOn : c.exactOff;
      Seek(v_.text(c.key));
      EXPECT_EQ(State(), want) << "SEEK " << c.key << " EXACT " << exact;
      // FIND compiles to the same routine; SEEK() gives FOUND.
      area_gotop(0);
      EXPECT_EQ(SeekFn(v_.text(c.key)), want[0] == 'T') << c.key;
      EXPECT_EQ(State(), want) << "SEEK() " << c.key;
    }
  }
  set_settings().flags[kSetExact] = 1;
  // SOFTSEEK leaves the area on the next greater key.
  set_settings().flags[kSetSoftseek] = 1;
  for (auto [key, want] : {std::pair{"A", "F 1 F"}, {"ABD", "F 5 F"}, {"ABCDE", "F 4 F"}, {"Z", "F 7 T"}}) {
    Seek(v_.text(key));
    EXPECT_EQ(State(), want) << key;
  }
  // A key only deleted records hold: the next visible one, not found.
  set_settings().flags[kSetDeleted] = 1;
  Seek(v_.text("DEL"));
  EXPECT_EQ(State(), "F 6 F");
  set_settings().flags[kSetSoftseek] = 0;
  Seek(v_.text("DEL"));
  EXPECT_EQ(State(), "F 7 T");
  EXPECT_EQ(Fails([&] { Seek(v_.logical(true)); }), "ERROR R0028: invalid parameter type: .T.");
}

TEST_F(Orders, NumericOrdersFindEveryValueAndDateOrdersTheirDays) {
  Use(0, "people.dbf");
  SetIndex({"byage"});
  ASSERT_EQ(seeks_.size(), 11u);
  for (const auto& [value, first] : seeks_) {
    Seek(v_.number(value));
    EXPECT_EQ(State(), "T " + std::to_string(first) + " F") << value;
  }
  // -0 is 0; a word-sized number is sought as the same value.
  Seek(v_.number(-0.0));
  EXPECT_EQ(Recno(), seeks_[3].second);
  Seek(v_.word(2));
  EXPECT_EQ(State(), "T " + std::to_string(seeks_[6].second) + " F");
  Seek(v_.number(3.5));
  EXPECT_EQ(State(), "F 301 T");
  SetIndex({"byborn"});
  // The empty dates order first.
  area_gotop(0);
  EXPECT_EQ(Raw(0, "BORN"), "        ");
  const std::vector<int64_t>& days = walks_["byborn|all"];
  area_goto(0, days.back());
  std::string last = Raw(0, "BORN");
  area_gotop(0);
  Seek(v_.date(last));
  EXPECT_EQ(State(), "T " + std::to_string(days.back()) + " F");
}

TEST_F(Orders, ARelationSeeksItsKeyInTheIndexedChild) {
  Use(0, "people.dbf");
  SetIndex({"byname"});
  Use(1, "visits.dbf");
  rel_add(1, Object("PNAME"), v_.text("PEOPLE"));
  ASSERT_EQ(relations_.size(), 5u);
  area_gotop(1);
  for (int64_t child : relations_) {
    EXPECT_EQ(area_at(0)->recordNumber, child) << Field(1, "ID");
    if (skip_next_visible(1) != 0) break;
  }
}

TEST_F(Orders, OrderFunctionsAndTheirNoTableResults) {
  Use(0, "people.dbf");
  SetIndex({"byname", "adults", "alphabetical"});
  SetOrder(v_.number(2));
  EXPECT_EQ(Query(indexkey_fn, {}), "NAME");
  EXPECT_EQ(Query(indexfor_fn, {}), "");
  EXPECT_EQ(Query(indexfor_fn, {v_.number(2)}), "AGE >= 18");
  EXPECT_EQ(Query(indexord_fn, {}), "2");
  EXPECT_EQ(Query(indexalias_fn, {v_.number(3)}), "ALPHABETICAL");
  std::string file = Query(indexalias_fn, {v_.number(3), v_.number(0), v_.logical(true)});
  EXPECT_EQ(file.substr(file.size() - 17), "/ALPHABETICAL.OTX");
  EXPECT_EQ(Query(indexalias_fn, {v_.number(1), v_.number(1)}), "BYNAME");
  EXPECT_EQ(Query(indexkey_fn, {v_.number(7)}), "");
  EXPECT_EQ(Query(indexkey_fn, {v_.number(1), v_.text("PEOPLE")}), "NAME");
  // An area without a table.
  EXPECT_EQ(Query(indexkey_fn, {v_.number(1), v_.number(5)}), "");
  EXPECT_EQ(Query(indexalias_fn, {v_.number(1), v_.number(5)}), "");
  EXPECT_EQ(Query(indexord_fn, {v_.number(5)}), "0");
  areas().currentArea = 4;
  EXPECT_EQ(Query(indexkey_fn, {}), "");
  EXPECT_EQ(Query(indexfor_fn, {}), "");
  EXPECT_EQ(Query(indexord_fn, {}), "0");
  areas().currentArea = 0;
  // Closing the orders leaves the natural order.
  SetIndex({});
  EXPECT_EQ(Query(indexord_fn, {}), "0");
  EXPECT_EQ(Query(indexkey_fn, {v_.number(1)}), "");
  area_gotop(0);
  EXPECT_EQ(Recno(), 1);
  EXPECT_EQ(skip_next_visible(0), 0);
  EXPECT_EQ(Recno(), 2);
}

TEST_F(Orders, OpeningFailuresNameTheOrder) {
  Use(0, "people.dbf");
  ASSERT_EQ(symlink((dir_.path() + "/byname.otx").c_str(), (dir_.path() + "/linked.otx").c_str()), 0);
  struct Case {
    std::vector<std::string> files;
    const char* error;
  } cases[] = {
      {{"missing"}, "ERROR R0131: index file not found: MISSING"},
      {{"byname", "byname"}, "ERROR R0046: index already in use: BYNAME"},
      {{"byname", "BYNAME.OTX"}, "ERROR R0046: index already in use: BYNAME"},
      {{"byname", "linked"}, "ERROR R0046: index already in use: LINKED"},
      {{"byname", dir_.path() + "/./byname.otx"}, "ERROR R0046: index already in use: BYNAME"},
      {{"logical"}, "ERROR R0040: invalid index key type: must be character: LOGICAL"},
      {{"rawage"}, "ERROR R0084: old index file format: Rebuild it.: RAWAGE"},
      {{"oldformat"}, "ERROR R0084: old index file format: Rebuild it.: OLDFORMAT"},
      {{"unknownformat"}, "ERROR R0036: invalid or corrupt index file header: UNKNOWNFORMAT"},
      {{"order1", "order2", "order3", "order4", "order5", "order6", "order7", "order8", "order9", "order10",
        "order11", "order12", "order13", "order14", "order15", "order16"},
       "ERROR R0035: too many indexes for work area area: ORDER16"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fails([&] { SetIndex(c.files); }), c.error) << c.files.back();
    dbf_methods().CloseOrders(0);
  }
  // In another area too.
  SetIndex({"byname"});
  Use(1, "visits.dbf");
  EXPECT_EQ(Fails([&] { SetIndex({"byname"}); }), "ERROR R0046: index already in use: BYNAME");
  areas().currentArea = 0;
  dbf_methods().CloseOrders(0);
  // UNIQUE asked of an order made without it.
  EXPECT_EQ(Fails([&] { SetIndex({"byname"}, false, true); }),
            "ERROR R0041: index not created as UNIQUE: regenerate it: BYNAME");
  SetIndex({"unique"}, false, true);
  EXPECT_EQ(Query(indexalias_fn, {}), "UNIQUE");
  // A missing file with a KEY clause is built.
  SetIndex({"missing"}, false, false, Clause("NAME"));
  EXPECT_EQ(Query(indexalias_fn, {}), "MISSING");
  EXPECT_EQ(Query(indexkey_fn, {}), "NAME");
  dbf_methods().CloseOrders(0);
  EXPECT_EQ(Fails([&] { Seek(v_.text("A")); }), "ERROR R0063: no active index: PEOPLE");
  EXPECT_EQ(Fails([&] { SetOrder(v_.byte(1)); }), "ERROR R0063: no active index: 1");
  // A failed open keeps nothing of the file: it opens again.
  SetIndex({"byname"});
  EXPECT_EQ(Query(indexord_fn, {}), "1");
}

TEST_F(Orders, DamagedIndexFilesAreErrorsNeverCrashes) {
  Use(0, "people.dbf");
  struct Case {
    const char* file;
    const char* code;
  } cases[] = {
      {"damaged-truncated-header", "R0036"},   {"damaged-truncated-page", "R0036"},
      {"damaged-count-above-k", "R0059"},      {"damaged-child-out-of-range", "R0059"},
      {"damaged-child-loop", "R0059"},         {"damaged-texts-without-nul", "R0036"},
  };
  for (const Case& c : cases) {
    std::string line = Fails([&] {
      SetIndex({c.file});
      WalkForward();
      WalkBackward();
    });
    EXPECT_EQ(line.substr(0, 11), std::string("ERROR ") + c.code) << c.file << ": " << line;
    dbf_methods().CloseOrders(0);
  }
}

TEST_F(Orders, ASharedSeekWaitsForTheIndexFileLock) {
  set_settings().network = 1;
  Use(0, "people.dbf", 2);
  SetIndex({"byname"});
  std::string holder = dir_.path() + "/hold.py";
  write_file(holder,
             "import fcntl, sys, time\n"
             "f = open(sys.argv[1], 'r+b')\n"
             "fcntl.lockf(f, fcntl.LOCK_EX, 1, 1000000000)\n"
             "print('held', flush=True)\n"
             "time.sleep(float(sys.argv[2]))\n");
  auto hold = [&](const char* seconds) {
    FILE* p = popen(("/usr/bin/python3 -B '" + holder + "' '" + dir_.path() + "/byname.otx' " + seconds).c_str(), "r");
    char line[16] = {};
    EXPECT_NE(std::fgets(line, sizeof line, p), nullptr);
    EXPECT_STREQ(line, "held\n");
    return p;
  };
  // Held longer than the session may last: error 95.
  FILE* p = hold("2");
  tmo_start(1);
  EXPECT_EQ(Fails([&] { Seek(v_.text("ADAMS")); }), "ERROR R0095: interrupted: Session Timed Out");
  pclose(p);
  // Let go while the seek waits: it goes on.
  p = hold("0.3");
  tmo_start(20);
  Seek(v_.text("ADAMSA"));
  EXPECT_EQ(Current()->found, 1);
  EXPECT_EQ(Recno(), walks_["byname|all"][0]);
  pclose(p);
}

}  // namespace
