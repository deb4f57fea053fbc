// Built-in prototypes: the consistency of the two tables against the runtime's
// routine names, the flag counts and groups, and the name lookup.
#include "compiler/core/prototypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compiler/core/hash_index.h"
#include "compiler/core/routine_names.h"

namespace {

using Names = std::set<std::string>;

// Every built-in row, the end row last, as the lookup sees them.
const std::vector<ProtoEntry>& builtin_rows() {
  // The rows are copied once, on the first call, and the vector is not changed afterwards, so
  // pointers and references to its elements stay valid for the whole run. The loop includes index
  // kProtoRows, which is the end row.
  static const std::vector<ProtoEntry> rows = [] {
    std::vector<ProtoEntry> all;
    for (int i = 0; i <= kProtoRows; ++i) all.push_back(proto_row(i));
    return all;
  }();
  return rows;
}

// This is the name a program writes: the user name if the row has one, otherwise the routine name.
// It must not be called with the end row, where both are null and no string can be built, so
// callers stop before kProtoRows.
std::string written_name(const ProtoEntry& row) {
  return row.user_name != nullptr ? row.user_name : row.routine_name;
}

// The written names of the rows whose flags have every bit of `set` and none
// of `clear`.
Names rows_with(uint32_t set, uint32_t clear = 0) {
  // With set at 0 the first test holds for each row, which leaves the rows lacking the clear bits.
  // The result is a set of names, so its size equals the number of rows only because written names
  // are unique, which a test below checks.
  Names names;
  for (int i = 0; i < kProtoRows; ++i) {
    uint32_t flags = builtin_rows()[i].flags;
    if ((flags & set) == set && (flags & clear) == 0) names.insert(written_name(builtin_rows()[i]));
  }
  return names;
}

// The comparison is exact and respects case, so "_ABS" and "ABS" are different routines here.
bool is_routine(const std::string& name) {
  for (const char* routine : kRoutineNames) {
    if (name == routine) return true;
  }
  return false;
}

// Built-ins that programs may name although the runtime has no routine for
// them: the screen, keyboard, mouse and sound routines a console program
// would serve, and the foreign-call wrapper.
const Names kProtosWithoutRoutine = {
    "ACHOICE", "AUTOREC", "AUTORUN", "AUTOCLOSE", "_BELL", "BUTMOUSE", "CALLOEDLL", "CAPSLOCK",
    "COL", "DBEDIT", "DOSERROR", "EDITING", "ERRORLEVEL", "EXPLODE", "GETMOUSE", "GOTOGET",
    "IDLEB", "IDLEM", "IDLEP", "INKEY", "ISALT", "ISCTRL", "ISINS", "ISLSHIFT", "ISMOUSE",
    "ISPRINTER", "ISRSHIFT", "KXONXOFF", "LASTKEY", "MAXCOL", "MAXROW", "MCOL", "MEMOEDIT",
    "MROW", "NEXTKEY", "NUMLOCK", "PCOL", "POSCUR", "POSMOUSE", "PROW", "READINSERT", "READVAR",
    "REDRAW", "RESTKEY", "RESTSCREEN", "ROW", "SAVEKEY", "SAVESCREEN", "SCRLOCK", "SETCANCEL",
    "UPDATED", "VARREAD", "VIDEOMODE", "XLASTKEY",
};
// Command routines of console commands that have no routine either.
const Names kCommandsWithoutRoutine = {"CMD_FIND", "CMD_SELWIN"};

// An index outside the table, negative or far too large, must give a null row and not read past
// the array. The null row also matters to lookups in tables handed in at run time, since those
// come without a length.
TEST(PrototypeTable, RowsEndWithANullRow) {
  for (int i = 0; i < kProtoRows; ++i) {
    EXPECT_NE(builtin_rows()[i].routine_name, nullptr) << i;
    EXPECT_NE(builtin_rows()[i].signature, nullptr) << i;
  }
  EXPECT_EQ(builtin_rows()[kProtoRows].user_name, nullptr);
  EXPECT_EQ(builtin_rows()[kProtoRows].routine_name, nullptr);
  for (int outside : {-1, kProtoRows + 1, 100000}) {
    EXPECT_EQ(proto_row(outside).routine_name, nullptr) << outside;
    EXPECT_EQ(proto_row(outside).signature, nullptr) << outside;
  }
  for (int i = 0; i < kCommandRoutines; ++i) EXPECT_NE(command_routine(i).name, nullptr) << i;
  EXPECT_EQ(command_routine(kCommandRoutines).name, nullptr);
}

// Uniqueness applies to written names, not to routines: LOCK and RLOCK are two rows that both call
// RLOCK. Two rows with the same written name would leave one of them out of reach of an exact
// search and would upset the counts taken by rows_with.
TEST(PrototypeTable, WrittenNamesAreUniqueAndUserNamesDifferOnlyOnce) {
  Names written;
  int user_names = 0;
  for (int i = 0; i < kProtoRows; ++i) {
    const ProtoEntry& row = builtin_rows()[i];
    EXPECT_TRUE(written.insert(written_name(row)).second) << written_name(row);
    if (row.user_name == nullptr) continue;
    ++user_names;
    // KTIME is the one row that names its routine as its user name.
    EXPECT_EQ(std::string(row.user_name) == row.routine_name, written_name(row) == "KTIME")
        << row.user_name;
  }
  // Pins the number of rows with a user name, so adding or removing such a row means changing this
  // figure.
  EXPECT_EQ(user_names, 52);
}

// Each count is the number of rows that carry one bit. A new row changes the count of every bit it
// sets, so these figures have to be updated together with the table.
TEST(PrototypeTable, FlagCounts) {
  struct {
    uint32_t bit;
    size_t rows;
  } cases[] = {
      {0x1, 13},   {0x2, 125},  {0x4, 232},  {0x8, 276},   {0x10, 270},
      {0x20, 150}, {0x40, 10},  {0x80, 34},  {0x400, 227}, {0x800, 225},
  };
  for (const auto& c : cases) EXPECT_EQ(rows_with(c.bit).size(), c.rows) << std::hex << c.bit;
  // No built-in row carries either of these flags. kProtoApiCall does appear on rows added at run
  // time, as the lookup tests show.
  EXPECT_TRUE(rows_with(kProtoNoChecks).empty());
  EXPECT_TRUE(rows_with(kProtoApiCall).empty());
  // The ten bits counted above add up to 0xcff, so a row with any other bit set would have escaped
  // the counts and fails here.
  for (int i = 0; i < kProtoRows; ++i) EXPECT_EQ(builtin_rows()[i].flags & ~0xcffu, 0u) << i;
}

// The lists hold written names, hence "MEMORY" and not "_MEMORY". A row that gains or loses one of
// these flags must be moved in or out of its list by hand.
TEST(PrototypeTable, FlagGroups) {
  EXPECT_EQ(rows_with(kProtoCallKind),
            (Names{"ACHOICE", "CALL", "CALLOEDLL", "DBEDIT", "EVAL", "EVALEXEC", "EVALUATE",
                   "GOTOGET", "INKEY", "KXCALLAPI", "MEMOEDIT", "REPLACE", "SEEK"}));
  EXPECT_EQ(rows_with(kProtoUnderscore),
            (Names{"ACOPY", "ADIR", "AFIELDS", "CDOW", "CMONTH", "KXCALLAPI", "MEMORY",
                   "RESTSCREEN", "SAVESCREEN", "TYPE"}));
  EXPECT_EQ(rows_with(kProtoAbbreviate),
            (Names{"ALIAS",    "CMONTH",   "DELETED",   "EMPTY",   "FCOUNT",    "FLOCK",
                   "FOUND",    "INDEXKEY", "INKEY",     "LASTKEY", "LASTREC",   "LOWER",
                   "LTRIM",    "MEMORY",   "MONTH",     "NETNAME", "PCOUNT",    "PROCLINE",
                   "PROCNAME", "READVAR",  "RECCOUNT",  "RECNO",   "REPLICATE", "RETURN",
                   "RLOCK",    "ROUND",    "RTRIM",     "SECONDS", "SELECT",    "SPACE",
                   "SUBSTR",   "TRANSFORM", "UPDATED",  "UPPER"}));
  // A set of 0 lists the rows that lack the bit, so the length of the list and the number of rows
  // with the bit add up to the table size: 5 and 276 here, 54 and 227 for kProtoWeb below, 281 in
  // both cases.
  EXPECT_EQ(rows_with(0, kProtoDos32),
            (Names{"KXONXOFF", "REDRAW", "TERMLOG", "TERMNAME", "TERMWRITE"}));
  EXPECT_EQ(rows_with(0, kProtoWeb),
            (Names{"AUTOREC",   "AUTORUN",   "AUTOCLOSE",  "BELL",       "BUTMOUSE",
                   "CAPSLOCK",  "DBEDIT",    "DOSERROR",   "EDITING",    "ERRORLEVEL",
                   "EXPLODE",   "GETMOUSE",  "GOTOGET",    "IDLEB",      "IDLEM",
                   "IDLEP",     "INKEY",     "ISALT",      "ISCTRL",     "ISINS",
                   "ISLSHIFT",  "ISMOUSE",   "ISPRINTER",  "ISRSHIFT",   "KXONXOFF",
                   "LASTKEY",   "MAXCOL",    "MAXROW",     "MCOL",       "MEMOEDIT",
                   "NEXTKEY",   "NUMLOCK",   "POSCUR",     "POSMOUSE",   "PRINSTATUS",
                   "READEXIT",  "READINSERT", "READVAR",   "REDRAW",     "RESTKEY",
                   "RESTSCREEN", "ROW",      "SAVEKEY",    "SAVESCREEN", "SCRLOCK",
                   "SCROLL",    "SETCANCEL", "TERMLOG",    "TERMNAME",   "TERMWRITE",
                   "TONE",      "VARREAD",   "VIDEOMODE",  "XLASTKEY"}));
  // Immediates count only with a CallFlags word; these four ask for them
  // without one, so they never get any.
  EXPECT_EQ(rows_with(kProtoImmediates, kProtoCallFlags),
            (Names{"DATETIME", "HOUR", "MINUTE", "SEC"}));
  // The unread 0x800 marks only rows available for web use (all of them but two).
  EXPECT_TRUE(rows_with(kProtoFlag800, kProtoWeb).empty());
}

// These rows are compared in every column, the flags as plain numbers. They are searched for by
// written name and not by position, so rows may be inserted elsewhere in the table without
// touching this list.
TEST(PrototypeTable, RowsGivenInFull) {
  const ProtoEntry rows[] = {
      {"ABS", "_ABS", "NN", 0xc3e},
      {nullptr, "ACOPY", "LII[nnn", 0xc7a},
      {nullptr, "ACHOICE", "NNNNNI[#cnniccc", 0xc3d},
      {nullptr, "ADIR", "N[ciiiii", 0xc7e},
      {nullptr, "AFIELDS", "N[iiii#", 0xc7e},
      {"AT", "_AT", "NCC[n", 0xc3e},
      {nullptr, "CALL", "*;", 0xc3d},
      {nullptr, "CALLOEDLL", "*NC;", 0xc3d},
      {nullptr, "CDOW", "CD", 0xc5c},
      {nullptr, "CMONTH", "CD", 0xcdc},
      {"DATE", "_DATE", "D[d", 0xc3e},
      {nullptr, "DBEDIT", "L[nnnniccccccccccclllln", 0x39},
      {nullptr, "EMPTY", "L*", 0xc9c},
      {nullptr, "EVAL", "**;", 0xc3d},
      {nullptr, "EVALEXEC", "*CI", 0xc3d},
      {nullptr, "EVALUATE", "*CII", 0xc3d},
      {nullptr, "GOTOGET", "N[n", 0x3b},
      {nullptr, "INKEY", "N[n", 0xbb},
      {nullptr, "KXONXOFF", "L[l", 0x36},
      {nullptr, "KXCALLAPI", "*;", 0xc79},
      {nullptr, "LEN", "NX", 0xc1c},
      {"LOCK", "RLOCK", "L[n#", 0xc3c},
      {nullptr, "MEMOEDIT", "C[xxxxxxxxxxxxxxxix", 0x3d},
      {"MEMORY", "_MEMORY", "N[n", 0xcdc},
      {nullptr, "REDRAW", "L", 0x10},
      {"REPLACE", "_REPLACE", "L**", 0xc19},
      {nullptr, "RESTSCREEN", "LNNNNC[l", 0x7a},
      {"RETURN", "_RETU", "*[*", 0xcba},
      {nullptr, "SAVESCREEN", "CNNNN[l", 0x7e},
      {"SEEK", "_SEEK", "LC[#", 0xc3d},
      {"SELECT", "_SELECT_", "*[*", 0xcbc},
      {nullptr, "SUBSTR", "CCN[n", 0xcbe},
      {nullptr, "TERMLOG", "C", 0x14},
      {"TERMNAME", "KTERMNAME", "C", 0x14},
      {nullptr, "TERMWRITE", "LC", 0x10},
      {"TYPE", "_TYPE", "CX", 0xc5c},
      {nullptr, "UPPER", "CC", 0xc9c},
  };
  for (const ProtoEntry& expected : rows) {
    std::string name = written_name(expected);
    const ProtoEntry* found = nullptr;
    for (int i = 0; i < kProtoRows && found == nullptr; ++i) {
      // The pointer goes into the vector that builtin_rows() keeps, so it outlives the loop. The
      // loop condition ends the search at the first match.
      if (written_name(builtin_rows()[i]) == name) found = &builtin_rows()[size_t(i)];
    }
    // This must be an ASSERT, since the lines below read through the pointer. A missing row
    // therefore ends the test, and the rows after it are not compared.
    ASSERT_NE(found, nullptr) << name;
    // Only the presence of a user name needs checking. The written names are already equal, so
    // when both rows have a user name the texts agree too.
    EXPECT_EQ(found->user_name == nullptr, expected.user_name == nullptr) << name;
    EXPECT_STREQ(found->routine_name, expected.routine_name) << name;
    EXPECT_STREQ(found->signature, expected.signature) << name;
    EXPECT_EQ(found->flags, expected.flags) << name;
  }
}

// Set equality works both ways: a row whose routine does not exist must be listed as an exception,
// and a listed name that gains a routine must be taken off. The lists hold routine names, so BELL
// appears as "_BELL".
TEST(PrototypeTable, RoutineNamesAreRoutinesOrListedExceptions) {
  Names unknown;
  for (int i = 0; i < kProtoRows; ++i) {
    if (!is_routine(builtin_rows()[i].routine_name)) unknown.insert(builtin_rows()[i].routine_name);
  }
  EXPECT_EQ(unknown, kProtosWithoutRoutine);
  Names unknown_commands;
  for (int i = 0; i < kCommandRoutines; ++i) {
    if (!is_routine(command_routine(i).name)) unknown_commands.insert(command_routine(i).name);
  }
  EXPECT_EQ(unknown_commands, kCommandsWithoutRoutine);
}

// When the underscore form is chosen, the call goes to the routine name with '_' appended, so CDOW
// needs a CDOW_ beside it. Rows without any routine, such as SAVESCREEN, have no twin to look for
// and are skipped.
TEST(PrototypeTable, UnderscoreFormsHaveTheirTwinRoutine) {
  for (int i = 0; i < kProtoRows; ++i) {
    const ProtoEntry& row = builtin_rows()[i];
    if ((row.flags & kProtoUnderscore) == 0 || kProtosWithoutRoutine.count(row.routine_name)) continue;
    EXPECT_TRUE(is_routine(std::string(row.routine_name) + "_")) << row.routine_name;
  }
  // The counter keeps the loop from passing for nothing if no command carried the flag any more.
  int twins = 0;
  for (int i = 0; i < kCommandRoutines; ++i) {
    const CommandRoutine command = command_routine(i);
    if ((command.flags & kCommandUnderscore) == 0) continue;
    ++twins;
    EXPECT_TRUE(is_routine(std::string(command.name) + "_")) << command.name;
  }
  EXPECT_EQ(twins, 3);  // CMD_PACK, CMD_RESTORE, CMD_STDAT
}

// Whether a signature reads as a result letter and parameters: "@" and "["
// only before a parameter letter, one "[" at most, ";" only at the end, and no
// required parameter after an optional one (after "[" every one is optional).
std::string signature_fault(const char* signature) {
  // A result can be neither optional nor one of I, B and X, so it has its own and shorter set of
  // letters.
  const std::string result_letters = "NDTCL*";
  const std::string letters = "NDTCLB*IX";
  // The optional forms are the lower-case letters, except that '*' has no lower case and uses '#'
  // instead.
  const std::string optional_letters = "ndtclbix#";
  std::string s = signature;
  if (s.empty() || result_letters.find(s[0]) == std::string::npos) return "result letter";
  // optional is set by a lower-case letter or by '[', bracket by '[' alone. They are kept apart
  // because upper-case letters are allowed after '[' but not after a mere lower-case one.
  bool optional = false, bracket = false;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == ';') {
      if (i + 1 != s.size()) return "';' not last";
      continue;
    }
    if (c == '[') {
      if (bracket) return "second '['";
      bracket = optional = true;
      // Moves on to the character after '[', which must be a parameter. At the end of the
      // signature c becomes '\0', which matches no letter and so ends in the "letter" fault.
      c = i + 1 < s.size() ? s[++i] : '\0';
    }
    // This comes after the '[' step, so "[@i" is read as bracket, marker and letter, while "@[" is
    // refused because '[' is not a parameter letter.
    if (c == '@') c = i + 1 < s.size() ? s[++i] : '\0';
    if (optional_letters.find(c) != std::string::npos && c != '\0') {
      optional = true;
    } else if (letters.find(c) != std::string::npos && c != '\0') {
      // In "NnN" the n sets optional, so the last N is a fault. In "C[*" the bracket has been
      // seen, so the upper-case form '*' passes as an optional parameter.
      if (optional && !bracket) return "required after optional";
    } else {
      return std::string("letter ") + c;
    }
  }
  return "";
}

TEST(PrototypeTable, SignaturesAreWellFormed) {
  for (int i = 0; i < kProtoRows; ++i) {
    EXPECT_EQ(signature_fault(builtin_rows()[i].signature), "") << builtin_rows()[i].routine_name << " "
                                                             << builtin_rows()[i].signature;
  }
  // These faulty signatures show that the checker can fail at all. If it returned an empty text
  // for everything, the loop above would pass without testing anything.
  EXPECT_EQ(signature_fault("N[n[n"), "second '['");
  EXPECT_EQ(signature_fault("N;n"), "';' not last");
  EXPECT_EQ(signature_fault("NnN"), "required after optional");
  EXPECT_EQ(signature_fault("QN"), "result letter");
  // The fault text ends in a real NUL character, which is appended as a char because a plain
  // literal would be cut off before it.
  EXPECT_EQ(signature_fault("N["), std::string("letter ") + '\0');
}

// Each test runs between a fresh proto_init and a proto_free, so it starts with the built-in
// tables and leaves none behind for the next one.
class PrototypeLookup : public ::testing::Test {
 protected:
  // proto_init returns true on failure. A fatal failure here makes GoogleTest skip the test body,
  // so no lookup runs on tables that were not set up.
  void SetUp() override { ASSERT_FALSE(proto_init()); }
  void TearDown() override { proto_free(); }

  struct Found {
    bool missing;
    std::string routine;
    std::string signature;  // "(null)" for a command routine
    uint32_t flags;
  };
  // proto_lookup returns true when the name is missing, and its outputs are then left unread. A
  // null signature becomes the text "(null)" because a std::string cannot be made from a null
  // pointer.
  static Found look(const char* name) {
    const char* routine = nullptr;
    const char* signature = nullptr;
    uint32_t flags = 0;
    bool missing = proto_lookup(name, &routine, &signature, &flags);
    if (missing) return {true, "", "", 0};
    return {false, routine, signature ? signature : "(null)", flags};
  }
};

// Several names may lead to one routine, but the row that matched supplies the flags. LOCK and
// RLOCK both call RLOCK, yet only the RLOCK row has 0x80, the bit that permits abbreviation.
TEST_F(PrototypeLookup, ExactNamesOfBothColumns) {
  struct {
    const char* name;
    const char* routine;
    const char* signature;
    uint32_t flags;
  } cases[] = {
      {"LEFT", "_LEFT", "CCN", 0xc3e},   // user name
      {"_LEFT", "_LEFT", "CCN", 0xc3e},  // routine name
      {"SUBSTR", "SUBSTR", "CCN[n", 0xcbe},
      {"EXP", "KEXP", "NN", 0xc3e},
      {"_EXP", "KEXP", "NN", 0xc3e},
      {"KEXP", "KEXP", "NN", 0xc3e},
      {"KTIME", "KTIME", "C[*", 0xc1c},
      {"TIME", "_TIME", "C[*", 0xc1c},
      {"LOCK", "RLOCK", "L[n#", 0xc3c},
      {"RLOCK", "RLOCK", "L[n#", 0xcbc},  // the row that writes the routine's own name
      {"SELECT", "_SELECT_", "*[*", 0xcbc},
      {"OS", "OS", "C", 0xc1c},  // short names are found exactly
      {"CDOW", "CDOW", "CD", 0xc5c},
  };
  for (const auto& c : cases) {
    Found found = look(c.name);
    ASSERT_FALSE(found.missing) << c.name;
    EXPECT_EQ(found.routine, c.routine) << c.name;
    EXPECT_EQ(found.signature, c.signature) << c.name;
    EXPECT_EQ(found.flags, c.flags) << c.name;
  }
}

// An abbreviation needs at least four characters and must be the beginning of a user or routine
// name whose row has kProtoAbbreviate. Rows without that flag are passed over and do not end the
// search, which is how MEMO gets to _MEMORY.
TEST_F(PrototypeLookup, AbbreviationsOfRowsThatAllowThem) {
  struct {
    const char* name;
    const char* routine;  // null: not found
  } cases[] = {
      {"SUBS", "SUBSTR"},
      {"SUBST", "SUBSTR"},
      {"SUB", nullptr},        // three letters abbreviate nothing
      {"SUBSTRING", nullptr},  // longer than the row's name
      {"ALLTR", nullptr},      // ALLTRIM does not allow abbreviation
      {"PROC", "PROCLINE"},    // the first row in table order wins over PROCNAME
      {"PROCN", "PROCNAME"},
      {"MEMO", "_MEMORY"},     // MEMOEDIT, MEMOLINE, MEMOREAD come first but do not allow it
      {"RECC", "RECCOUNT"},
      {"RECN", "RECNO"},
      {"RETU", "_RETU"},
      {"_SEL", "_SELECT_"},    // by the routine name when the user name does not match
      {"SELE", "_SELECT_"},
      {"UPDA", "UPDATED"},
      {"TRAN", "TRANSFORM"},   // TRANSLATEHTML comes later and does not allow it
      {"LOWE", "LOWER"},
      {"ALIA", "_ALIAS"},
      {"LEFT_", nullptr},
  };
  for (const auto& c : cases) {
    Found found = look(c.name);
    if (c.routine == nullptr) {
      EXPECT_TRUE(found.missing) << c.name << " found " << found.routine;
    } else {
      EXPECT_FALSE(found.missing) << c.name;
      EXPECT_EQ(found.routine, c.routine) << c.name;
    }
  }
}

// The lookup does not change case, so a caller has to pass names in upper case. The empty name is
// missing too, although it is formally the beginning of every name.
TEST_F(PrototypeLookup, LowerCaseNamesAreNeverFound) {
  for (const char* name : {"left", "Left", "substr", "subs", "cdow", "cmd_use", "rlock", ""}) {
    EXPECT_TRUE(look(name).missing) << name;
  }
}

// Command routines have no signature, and a caller must be ready for a null one. Their flags come
// back as prototype bits, so callers can test both kinds of result in the same way.
TEST_F(PrototypeLookup, CommandRoutinesComeWithTheirFlags) {
  struct {
    const char* name;
    uint32_t flags;
  } cases[] = {
      {"CMD_PRIN", 0},   {"CMD_USE", 0x1},      {"CMD_PACK", 0x41}, {"CMD_RESTORE", 0x40},
      {"CMD_STDAT", 0x40}, {"KVN_RETURN", 0x1}, {"ALLOC_ARR", 0},   {"CMD_ZAP", 0},
  };
  for (const auto& c : cases) {
    Found found = look(c.name);
    ASSERT_FALSE(found.missing) << c.name;
    EXPECT_EQ(found.routine, c.name);
    EXPECT_EQ(found.signature, "(null)") << c.name;
    EXPECT_EQ(found.flags, c.flags) << c.name;
  }
  // Command routines are found only whole, and only the live dialect's.
  EXPECT_TRUE(look("CMD_PAC").missing);
  EXPECT_TRUE(look("CMD_CLEAR").missing);
  // Routines that compiled code calls without a prototype are found nowhere.
  for (const char* name : {"CREAT_TMPARR", "APPEND_TMPARR", "TORPN_TMPARR", "POP_KXRPN"}) {
    EXPECT_TRUE(look(name).missing) << name;
  }
}

// The underscore is used only if the option is on and the row permits it. call.routine keeps the
// plain name in both cases, and an abbreviation such as CMON is resolved to CMONTH first and takes
// that row's flag.
TEST_F(PrototypeLookup, UnderscoreFormsFollowTheOption) {
  struct {
    const char* name;
    const char* routine;
    bool underscore_on;
  } cases[] = {
      {"CDOW", "CDOW", true},      {"CMONTH", "CMONTH", true}, {"CMON", "CMONTH", true},
      {"MEMORY", "_MEMORY", true}, {"TYPE", "_TYPE", true},    {"CMD_PACK", "CMD_PACK", true},
      {"LEFT", "_LEFT", false},    {"CMD_USE", "CMD_USE", false},
  };
  for (const auto& c : cases) {
    for (bool option : {true, false}) {
      ProtoCall call{};
      ASSERT_FALSE(proto_resolve(c.name, option, &call)) << c.name;
      EXPECT_STREQ(call.routine, c.routine) << c.name;
      EXPECT_EQ(call.underscore, option && c.underscore_on) << c.name << " " << option;
    }
  }
}

// A true result means that no prototype is known, but the call is filled in all the same and can
// be used. The signature "*;" takes any arguments and gives any result, and 0x139 contains 0x100,
// a bit that no built-in row has.
TEST_F(PrototypeLookup, UnknownNamesResolveAsUserFunctions) {
  ProtoCall call{};
  EXPECT_TRUE(proto_resolve("MYFUNC", true, &call));
  EXPECT_STREQ(call.routine, "MYFUNC");
  EXPECT_FALSE(call.underscore);
  EXPECT_STREQ(call.signature, "*;");
  EXPECT_EQ(call.flags, 0x139u);
  EXPECT_EQ(call.flags & kProtoCallKind, kProtoCallKind);
}

// proto_add returns the index of the row, and for a name added before it returns the old index. A
// row named like a built-in is accepted but never reached, because the built-in rows are searched
// first.
TEST_F(PrototypeLookup, AddedRowsComeAfterTheBuiltIns) {
  ProtoEntry mine{nullptr, "MYFUNC", "N[n", kUserFunctionFlags | kProtoApiCall};
  ProtoEntry left{"LEFT", "MYLEFT", "C", kUserFunctionFlags};
  ProtoEntry named{"SHOWIT", "SHOW_IT", "LC", kUserFunctionFlags};
  EXPECT_EQ(proto_add(mine), 0);
  EXPECT_EQ(proto_add(left), 1);
  EXPECT_EQ(proto_add(named), 2);
  EXPECT_EQ(proto_add(ProtoEntry{nullptr, "MYFUNC", "C", 0}), 0);  // the first row stays

  Found found = look("MYFUNC");
  ASSERT_FALSE(found.missing);
  // The signature is that of the first MYFUNC, so the second proto_add changed nothing although it
  // returned an index.
  EXPECT_EQ(found.signature, "N[n");
  EXPECT_EQ(found.flags, kUserFunctionFlags | kProtoApiCall);
  EXPECT_EQ(look("SHOWIT").routine, "SHOW_IT");
  EXPECT_TRUE(look("SHOW_IT").missing);  // found by the written name only
  EXPECT_TRUE(look("MYFU").missing);     // never abbreviated
  EXPECT_EQ(look("LEFT").routine, "_LEFT");

  // Clearing removes only the added rows and starts the numbering again, so the next row gets
  // index 0.
  proto_clear_added();
  EXPECT_TRUE(look("MYFUNC").missing);
  EXPECT_EQ(proto_add(named), 0);
  EXPECT_FALSE(look("SHOWIT").missing);
}

TEST_F(PrototypeLookup, AddedRowsAreBounded) {
  std::vector<std::string> names;
  // One name more than fits is made, and the last one serves as the row that is refused. All
  // strings exist before the first c_str() is taken, because a growing vector could move them and
  // leave earlier pointers dangling.
  for (int i = 0; i <= kProtoAddedRows; ++i) names.push_back("F" + std::to_string(i));
  for (int i = 0; i < kProtoAddedRows; ++i) {
    ASSERT_EQ(proto_add(ProtoEntry{nullptr, names[size_t(i)].c_str(), "*;", kUserFunctionFlags}), i);
  }
  EXPECT_EQ(proto_add(ProtoEntry{nullptr, names.back().c_str(), "*;", kUserFunctionFlags}), -1);
  // A name already present is found before the room is checked, so adding F7 again gives its index
  // 7 even though the table is full.
  EXPECT_EQ(proto_add(ProtoEntry{nullptr, "F7", "*;", kUserFunctionFlags}), 7);
  EXPECT_FALSE(look(names[kProtoAddedRows - 1].c_str()).missing);
  EXPECT_TRUE(look(names.back().c_str()).missing);
}

// The built-in rows and command routines as a table handed in at run time,
// which the lookup indexes by hash.
struct HandedInTables {
  std::vector<ProtoEntry> rows;
  std::vector<CommandRoutine> commands;
  // Both loops run up to and including the null end row. init() passes bare pointers without a
  // length, so that row is the only sign of where each table stops.
  HandedInTables() {
    for (int row = 0; row <= kProtoRows; ++row) rows.push_back(proto_row(row));
    for (int i = 0; i <= kCommandRoutines; ++i) commands.push_back(command_routine(i));
  }
  bool init() const { return proto_init(rows.data(), commands.data()); }
};

TEST(PrototypeInit, FailsWhenNoIndexCanBeMade) {
  const HandedInTables tables;
  std::vector<int> taken;
  // The indexes made here only use up the supply and receive no entries, so an empty key and a
  // comparison that finds nothing equal are enough.
  auto key = [](int32_t, const char** k, uint32_t* n) { *k = "", *n = 0; };
  auto compare = [](int32_t, int32_t) { return 1; };
  // hidx_create returns a negative number when no index is left, so the loop takes all that are
  // free and remembers them for release.
  for (int index = hidx_create(3, compare, key); index >= 0; index = hidx_create(3, compare, key)) {
    taken.push_back(index);
  }
  // Guards the calls below, since back() and pop_back() on an empty vector are undefined.
  ASSERT_FALSE(taken.empty());
  hidx_free(taken.back());
  taken.pop_back();
  // One index left: the prototype index is made, the command index is not.
  EXPECT_TRUE(tables.init());
  const char* routine;
  const char* signature;
  uint32_t flags;
  // After a failed proto_init each name counts as missing, even one that the handed-in rows
  // contain.
  EXPECT_TRUE(proto_lookup("LEFT", &routine, &signature, &flags));
  // Nothing is kept: the index the failed call made is free again.
  int spare = hidx_create(3, compare, key);
  // Only one index was free before the failed call, so this creation succeeds only if that call
  // gave its first index back. Holding the spare also uses up the supply again for the step that
  // follows.
  EXPECT_GE(spare, 0);
  // The built-in tables need no index at all.
  EXPECT_FALSE(proto_init());
  EXPECT_FALSE(proto_lookup("LEFT", &routine, &signature, &flags));
  hidx_free(spare);
  for (int index : taken) hidx_free(index);

  // With the indexes released, the same tables now load. No proto_free comes between the two
  // calls, so proto_init must be able to replace tables that are already in place.
  EXPECT_FALSE(tables.init());
  EXPECT_FALSE(proto_lookup("LEFT", &routine, &signature, &flags));
  EXPECT_STREQ(routine, "_LEFT");
  proto_free();
  // After proto_free the built-in names are missing as well, so there is no silent return to the
  // built-in tables.
  EXPECT_TRUE(proto_lookup("LEFT", &routine, &signature, &flags));
}

// The names put in order when the program is built find what the hash
// indexes and the walk over the same rows find: every written name and every
// beginning of one (abbreviations, whole short names, too short beginnings),
// the command routines, names no table holds.
TEST(PrototypeInit, TheBuiltInNameOrderFindsWhatTheIndexesFind) {
  const HandedInTables tables;
  // Hand-picked names cover what the tables might not yield: an empty name, lower case, names with
  // no match, and beginnings that are too short.
  std::vector<std::string> names = {"", "SUBS", "SUBST", "LEF", "ZZZZ", "_ABC", "lower", "CMD_", "A"};
  // Adds each beginning up to the whole name, so LEFT gives L, LE, LEF and LEFT. The loop ends
  // when the last character taken would be the terminator, and an empty name adds nothing.
  auto with_beginnings = [&](const char* name) {
    for (size_t n = 1; name[n - 1] != 0; ++n) names.emplace_back(name, n);
  };
  for (const ProtoEntry& row : tables.rows) {
    // The copied rows include the end row, and many rows have no user name, so both pointers need
    // a test before use.
    if (row.user_name != nullptr) with_beginnings(row.user_name);
    if (row.routine_name != nullptr) with_beginnings(row.routine_name);
  }
  for (const CommandRoutine& command : tables.commands)
    if (command.name != nullptr) names.push_back(command.name);
  struct Found {
    bool missing;
    std::string routine, signature;
    uint32_t flags;
  };
  // The results are copied into strings, so they stay valid when the tables are exchanged and
  // finally freed. On a miss the routine and flags are given fixed values, which makes misses
  // comparable.
  auto look_all = [&] {
    std::vector<Found> all;
    for (const std::string& name : names) {
      const char* routine = nullptr;
      const char* signature = nullptr;
      uint32_t flags = 0;
      bool missing = proto_lookup(name.c_str(), &routine, &signature, &flags);
      all.push_back({missing, missing ? "" : routine, signature ? signature : "(null)", missing ? 0 : flags});
    }
    return all;
  };
  // The same names are looked up first through the hash indexes and then through the built-in
  // order. The two result lists follow the order of names, so equal positions belong to the same
  // name.
  ASSERT_FALSE(tables.init());
  const std::vector<Found> indexed = look_all();
  ASSERT_FALSE(proto_init());
  const std::vector<Found> ordered = look_all();
  proto_free();
  ASSERT_EQ(indexed.size(), ordered.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(ordered[i].missing, indexed[i].missing) << names[i];
    EXPECT_EQ(ordered[i].routine, indexed[i].routine) << names[i];
    EXPECT_EQ(ordered[i].signature, indexed[i].signature) << names[i];
    EXPECT_EQ(ordered[i].flags, indexed[i].flags) << names[i];
  }
}

// ABCD fits all three rows. ABCDEF lacks the flag, and ABCDXY precedes ABCDZZ, so ABCDXY wins;
// with one letter more, ABCDZ fits only ABCDZZ.
TEST(PrototypeInit, AnyTableEndingWithANullRowWillDo) {
  static const ProtoEntry protos[] = {
      {nullptr, "ABCDEF", "N", kProtoResultUsed},
      {"ABCDXY", "_ABCDXY", "C", kProtoAbbreviate},
      {nullptr, "ABCDZZ", "L", kProtoAbbreviate},
      {nullptr, nullptr, nullptr, 0},
  };
  static const CommandRoutine commands[] = {{"CMD_X", 3}, {nullptr, 0}};
  ASSERT_FALSE(proto_init(protos, commands));
  const char* routine;
  const char* signature;
  uint32_t flags;
  ASSERT_FALSE(proto_lookup("ABCD", &routine, &signature, &flags));
  EXPECT_STREQ(routine, "_ABCDXY");  // ABCDEF comes first but cannot be abbreviated
  ASSERT_FALSE(proto_lookup("ABCDZ", &routine, &signature, &flags));
  EXPECT_STREQ(routine, "ABCDZZ");
  ASSERT_FALSE(proto_lookup("_ABCD", &routine, &signature, &flags));
  EXPECT_STREQ(routine, "_ABCDXY");
  ASSERT_FALSE(proto_lookup("CMD_X", &routine, &signature, &flags));
  // The command table has its own flag bits, and the lookup translates them: 3 in the table comes
  // out as 0x41.
  EXPECT_EQ(flags, kProtoCallKind | kProtoUnderscore);
  // Handed-in tables replace the built-in ones and do not extend them, so LEFT is unknown here.
  EXPECT_TRUE(proto_lookup("LEFT", &routine, &signature, &flags));
  proto_free();
}

}  // namespace
