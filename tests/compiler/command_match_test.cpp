// The template matcher and the command entry: clauses in any order,
// redundant and missing clauses, variants, repetition, switches, the name
// forms under the trailing-underscore switch, and the driver events.
#include <string>
#include <vector>

#include "compiler/cmd_template.h"
#include "compiler/cmd_template_notation.h"
#include "tests/compiler/command_fixture.h"

namespace cmdfix {
namespace {

// The routines a statement calls, in order.
std::vector<std::string> calls(const Compiled& c) {
  std::vector<std::string> out;
  for (const std::string& l : c.ops)
    if (l.rfind("CALLEXT ", 0) == 0) out.push_back(l.substr(8));
  return out;
}

using Names = std::vector<std::string>;
using Numbers = std::vector<uint32_t>;

TEST_F(Command, ClausesComeInAnyOrder) {
  struct Pair {
    const char* a;
    const char* b;
  };
  const Pair pairs[] = {
      {"SKIP IN 2 5", "SKIP 5 IN 2"},
      {"USE cust NEW ALIAS c EXCLUSIVE", "USE cust EXCLUSIVE ALIAS c NEW"},
      {"LIST a FOR x OFF NEXT 3", "LIST a NEXT 3 OFF FOR x"},
      {"COPY TO f SDF FIELDS a", "COPY TO f FIELDS a SDF"},
      {"?? x BOLD HTML", "?? HTML x BOLD"},
      {"SORT TO f ON a /D", "SORT ON a /D TO f"},
      {"RESTORE FROM f PUBLIC ADDITIVE", "RESTORE FROM f ADDITIVE PUBLIC"},
  };
  for (const Pair& p : pairs) {
    Compiled a = compile(p.a);
    Compiled b = compile(p.b);
    EXPECT_EQ(a.result, kCommandCompiled) << p.a;
    EXPECT_EQ(joined(a.ops), joined(b.ops)) << p.a << " / " << p.b;
  }
}

TEST_F(Command, AClauseGivenTwiceIsRedundant) {
  for (const char* s : {"USE a ALIAS x ALIAS y", "? x BOLD BOLD", "SKIP IN 2 ALIAS 3",
                        "SORT ON a /D /D", "RESTORE FROM f FROM g", "USE a NEW IN 2",
                        "COPY STRUCTURE EXTENDED EXTENDED TO f", "CLOSE ALL DATABASES"}) {
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandFailed) << s;
    EXPECT_EQ(c.messages, Numbers{2001}) << s;
  }
  compile("USE a ALIAS x ALIAS y");
  EXPECT_EQ(world().messages[0].detail, ": ALIAS");
  EXPECT_EQ(world().messages[0].cls, 'I');
}

TEST_F(Command, ARequiredItemLeftOutIsIncomplete) {
  // Items of the template outside optional groups, items of a group or an
  // alternative that was begun, a choice that must be made, and values the
  // value definitions push although they were not given.
  for (const char* s : {"COPY FILE a", "COPY FILE a TO", "GO", "LIST", "LIST a,",
                        "COUNT", "LOCATE", "JOIN WITH b TO f", "SET VOID TO",
                        "SET CENTURY", "REPLACE f", "REPLACE f WITH", "INDEX ON",
                        "STORE 1", "SAVE ALL", "PARAMETERS", "COPY STRUCTURE",
                        "USE a INDEX", "TYPE", "SORT TO f", "SET RELATION TO k"}) {
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandFailed) << s;
    EXPECT_EQ(c.messages, Numbers{2011}) << s;
  }
  EXPECT_EQ(world().messages[0].cls, 'I');
}

TEST_F(Command, TokensNoItemTakesAreSyntaxErrors) {
  for (const char* s : {"SKIP 1 2", "USE cust )", "USE a /X", "SORT ON a /1", "SEEK a, b",
                        "GO TOP 5", "ZAP x", "? a ]",
                        "USE cust ->"}) {
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandFailed) << s;
    EXPECT_EQ(c.messages, Numbers{1002}) << s;
  }
  Compiled end = compile("SORT ON a /");
  EXPECT_EQ(end.messages, Numbers{2011});
}

TEST_F(Command, AVariantIsChosenByTheWordThatCanBeginIt) {
  struct Case {
    const char* statement;
    Names routines;
  };
  const Case cases[] = {
      {"DELETE", {"CMD_DELETE"}},
      {"DELETE ALL", {"CMD_DELETE"}},
      {"DELETE FOR x", {"CMD_DELETE"}},
      {"DELETE IN 2", {"CMD_DELETE"}},
      {"DELETE FILE f", {"CMD_DELEFILE"}},
      {"SELECT customers", {"CMD_SELECT"}},
      {"SELECT 2", {"CMD_SELECT"}},
      {"SELECT WINDOW w", {}},
      {"USE", {"CMD_USE"}},
      {"USE IN 2", {"CMD_USE"}},
      {"USE (cFile) INDEX i", {"CMD_USE", "CMD_INDUSE"}},
      {"USE \"c\" ORDER t", {"CMD_USE", "CMD_STORD", "CMD_GOTO"}},
      {"COPY TO f", {"CMD_COPYTO"}},
      {"COPY FIELDS TO MEMORY", {"CMD_COPYF"}},
      {"APPEND BLANK", {"CMD_APPBLNK"}},
      {"APPEND FROM f", {"CMD_APPNDFRM"}},
      {"EXECUTE \"x\"", {"CMD_EXEC"}},
      {"EXECUTE (x)", {"CMD_EXEC"}},
      // SET words and command words may be cut to four letters.
      {"SET DELE ON", {"CMD_SET"}},
      {"SET DELI TO \"[]\"", {"CMD_STDLM"}},
      {"SET ALTE TO f", {"CMD_STALT"}},
      {"REPL f WITH 1", {"CMD_REPL_S"}},
      {"APPE BLANK", {"CMD_APPBLNK"}},
      {"RETU", {}},
  };
  for (const Case& c : cases) {
    Compiled got = compile(c.statement);
    EXPECT_EQ(got.result, kCommandCompiled) << c.statement;
    EXPECT_EQ(calls(got), c.routines) << c.statement;
  }
  // SET DELE is DELETED (flag 10), SET DELI is DELIMITERS (flag 11).
  EXPECT_EQ(joined(compile("SET DELE ON").ops),
            "PUSHIMM 10 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12");
  // No variant begins with these.
  for (const char* s : {"COPY BOGUS", "APPEND x", "SET BOGUS ON", "DELETE WINDOW",
                        "EXECUTE name"}) {
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandFailed) << s;
    EXPECT_EQ(c.messages, Numbers{1002}) << s;
  }
}

TEST_F(Command, ListsRepeatOnlyWhereTheCommandAllowsIt) {
  // Within the template's own list: one call.
  EXPECT_EQ(calls(compile("PUBLIC a, b, c")), Names{"CMD_PUBLIC"});
  // Past it, or for a command whose template holds one item: one call each.
  EXPECT_EQ(calls(compile("PRIVATE a, b, c, d, e, f, g, h, i, j, k, l")),
            (Names{"CMD_PRIVATE", "CMD_PRIVATE"}));
  EXPECT_EQ(joined(compile("DECLARE a, b").ops),
            "LDV_KXRPN ref12 A | TOSTKA_KXRPN | CALLEXT ALLOC_ARR | DROP 4 | "
            "LDV_KXRPN ref12 B | TOSTKA_KXRPN | CALLEXT ALLOC_ARR | DROP 4");
  // A second run of a repeating command starts with empty slots.
  Compiled tail = compile("PRIVATE a := 1, b, c, d, e, f, g, h, i, j, k");
  std::string code = joined(tail.ops);
  EXPECT_NE(code.find("PUSHIMM 4294967295 | LDV_KXRPN ref12 K | TOSTKA_KXRPN | PUSHW 514 | "
                      "CALLEXT CMD_PRIVATE"),
            std::string::npos)
      << code;
  // A trailing comma leaves the next run incomplete.
  EXPECT_EQ(compile("DECLARE a,").messages, Numbers{2011});
  EXPECT_EQ(compile("PUBLIC a,").messages, Numbers{2011});
}

TEST_F(Command, BareWordsFollowTheTrailingUnderscoreSwitch) {
  // On: the word is its own text, cut at a blank, tab or "," (word), at a
  // blank or tab (word+), or at the end of the line (line).
  EXPECT_NE(joined(compile("USE Cust.dbf").ops).find("PUSHDA text4 \"Cust.dbf\" |"), std::string::npos);
  EXPECT_EQ(compile("DIR a,b").messages, Numbers{1002});
  EXPECT_EQ(joined(compile("SET COLOUR TO w/b,n").ops),
            "PUSHDA text4 \"w/b,n\" | CALLEXT CMD_STCOR | DROP 4");
  EXPECT_EQ(joined(compile("SET COLOR TO w/b, n/w").ops),
            "PUSHDA text4 \"w/b, n/w\" | CALLEXT CMD_STCOR | DROP 4");
  // A word with "&" is expanded at run time.
  EXPECT_EQ(joined(compile("ERASE &f").ops),
            "LDCX_KXRPN text5 \"&f\" | CALLEXT EXPNDSTRMC_KXRPN | TOSTK_KXRPN | "
            "CALLEXT CMD_ERASE | DROP 4 | POPSTK_KXRPN 1");
  // A call, a string or "(" is an expression.
  EXPECT_EQ(joined(compile("ERASE f(1)").ops),
            "PUSHDA u16 1 | CALLEXT F | DROP 4 | TOSTK_KXRPN | CALLEXT CMD_ERASE | DROP 4 | "
            "POPSTK_KXRPN 1");
  // An area: a number to 255 is a byte constant; more is no area.
  EXPECT_EQ(joined(compile("SELECT 255").ops), "PUSHDA byte 255 | CALLEXT CMD_SELECT | DROP 4");
  EXPECT_EQ(compile("SELECT 256").messages, Numbers{1002});
  EXPECT_EQ(compile("SELECT 1.5").messages, Numbers{1002});
  // A '_' form routine is called by it.
  EXPECT_EQ(calls(compile("SET DATE ansi")), Names{"CMD_STDAT_"});

  // Off: the words are character (an area any) expressions, and routines
  // keep their plain names.
  ctx_.extended_names = false;
  EXPECT_NE(joined(compile("USE cust").ops).find("LDV_KXRPN ref12 CUST | TOSTK_KXRPN |"), std::string::npos);
  EXPECT_EQ(joined(compile("SELECT 2").ops), "PUSHDA u16 2 | CALLEXT CMD_SELECT | DROP 4");
  EXPECT_EQ(calls(compile("SET DATE ansi")), Names{"CMD_STDAT"});
  EXPECT_EQ(calls(compile("PACK")), Names{"CMD_PACK"});
}

TEST_F(Command, RunTakesTheRestOfTheLineAsItStands) {
  // Whatever a shell would take, byte for byte from after the blanks that
  // follow the command word to the line end: no clause, switch, comment,
  // macro or string of the language inside it.
  struct Case {
    const char* statement;
    const char* literal;
  };
  const Case cases[] = {
      {"RUN /bin/true", "/bin/true"},
      {"RUN ls -l ./x", "ls -l ./x"},
      {"RUN /bin/sh -c \"echo a > out.txt\"", "/bin/sh -c \"echo a > out.txt\""},
      {"! touch made.txt", "touch made.txt"},
      {"!ls", "ls"},
      {"RUN \t 'a b'  \"c\" [d]", "'a b'  \"c\" [d]"},
      {"RUN a, b; c && d || e & f // g 2>&1 *", "a, b; c && d || e & f // g 2>&1 *"},
      {"RUN x IN 2 FOR y TO z /A", "x IN 2 FOR y TO z /A"},
      {"RUN x(1) ", "x(1) "},
      {"RUN cmd &var.", "cmd &var."},
      // A line that ends in ";" goes on with the next, from its first
      // character that is no blank; "(" and ";" may begin it.
      {"RUN echo a ;\r\n    b", "echo a b"},
      {"RUN echo a;\r\n(b) c ;  \r\n;\r\n d", "echo a(b) c d"},
      {"RUN ;\r\n ls", "ls"},
      {"RUN echo ;\r\n", "echo "},
  };
  for (const Case& c : cases) {
    Compiled got = compile(c.statement);
    EXPECT_EQ(got.result, kCommandCompiled) << c.statement;
    EXPECT_TRUE(got.messages.empty()) << c.statement;
    // The disassembly shows a '"' of a text as \".
    std::string shown;
    for (const char* p = c.literal; *p; ++p) shown += *p == '"' ? std::string("\\\"") : std::string(1, *p);
    EXPECT_EQ(joined(got.ops), "PUSHDA text4 \"" + shown + "\" | CALLEXT CMD_RUN | DROP 4") << c.statement;
  }
  // "(" begins a character expression.
  EXPECT_EQ(joined(compile("RUN (cCmd)").ops),
            "LDV_KXRPN ref12 CCMD | TOSTK_KXRPN | CALLEXT CMD_RUN | DROP 4 | POPSTK_KXRPN 1");
  EXPECT_EQ(joined(compile("RUN (\"ls \" + x)").ops),
            "LDCX_KXRPN text5 \"ls \" | LDV_KXRPN ref12 X | ADD_KXRPN | TOSTK_KXRPN | "
            "CALLEXT CMD_RUN | DROP 4 | POPSTK_KXRPN 1");
  // No command line at all is incomplete.
  for (const char* s : {"RUN", "!", "RUN   ", "RUN ;\r\n"}) {
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandFailed) << s;
    EXPECT_EQ(c.messages, Numbers{2011}) << s;
  }
  // Under the extended-names pragma the command line is a character
  // expression, as every bare word is.
  ctx_.extended_names = false;
  EXPECT_EQ(joined(compile("RUN \"ls\"").ops), "PUSHDA text5 \"ls\" | CALLEXT CMD_RUN | DROP 4");
  EXPECT_EQ(compile("RUN /bin/true").messages, Numbers{1002});
}

TEST_F(Command, PageTextCompilesAsOutputWithTheHtmlFlag) {
  std::string piece(480, 'x');
  Compiled c = compile("?? HTML {{" + piece + "}}");
  ASSERT_EQ(c.result, kCommandCompiled);
  std::string code = joined(c.ops);
  // The text is the last parameter, so its code comes first; the HTML flag,
  // the first parameter, is pushed just before the CallFlags word.
  EXPECT_EQ(code.rfind("PUSHDA text4 \"" + piece + "\" | PUSHIMM 1 |", 0), 0u);
  EXPECT_NE(code.find("PUSHIMM 1 | PUSHW 114954"), std::string::npos);
  // ? and ??: the no-line-feed flag follows the value, the HTML flag ends the list.
  EXPECT_EQ(joined(compile("? 1").ops).rfind("PUSHDA u16 1 | PUSHIMM 0 | PUSHIMM 0 | PUSHIMM 0 |", 0), 0u);
  EXPECT_EQ(joined(compile("?? 1").ops).rfind("PUSHDA u16 1 | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 |", 0), 0u);
  EXPECT_NE(joined(compile("?? 1").ops).find("PUSHIMM 0 | PUSHW 114954"), std::string::npos);
}

TEST_F(Command, CallFlagsCountTheArgumentsAndMarkTheImmediateOnes) {
  // SKIP takes immediates: the count 5 goes as a word, the area as a byte
  // constant: two arguments, the first immediate.
  EXPECT_EQ(joined(compile("SKIP 5 IN 2").ops),
            "PUSHDA byte 2 | PUSHW 5 | PUSHW 258 | CALLEXT CMD_SKIP | DROP 12");
  // A number that is not a small integer is no immediate.
  EXPECT_EQ(joined(compile("SKIP n").ops),
            "PUSHDA text4 \"\" | LDV_KXRPN ref12 N | TOSTK_KXRPN | PUSHW 2 | CALLEXT CMD_SKIP | "
     "DROP 12 | POPSTK_KXRPN 1");
  // In a record that is not immediate, a small integer stays a constant.
  EXPECT_EQ(joined(compile("GO 5").ops),
            "PUSHDA text4 \"\" | PUSHDA u16 5 | CALLEXT CMD_GOTO | DROP 8");
}

TEST_F(Command, SpecialActions) {
  // SET PROCEDURE TO names its routines to the driver and emits nothing.
  Compiled p = compile("SET PROCEDURE TO lib, tools, (x)");
  EXPECT_EQ(p.result, kCommandCompiled);
  EXPECT_TRUE(p.ops.empty());
  EXPECT_EQ(world().events, (Names{"3 lib", "3 tools"}));
  // LOCAL and STATIC names are entered for the items after each comma and
  // for the statements that follow.
  compile("LOCAL a, b := 2");
  EXPECT_EQ(world().declared, (Names{"@A", "@A", "@B"}));
  world().declared.clear();
  compile("STATIC s");
  EXPECT_EQ(world().declared, Names{"#S"});
  // PARAMETERS in a procedure whose header declared parameters.
  world().header_parameters = true;
  Compiled twice = compile("PARAMETERS a");
  EXPECT_EQ(twice.result, kCommandFailed);
  EXPECT_EQ(twice.messages, Numbers{1009});
  EXPECT_EQ(world().messages[0].cls, 'F');
  // RETURN ends the procedure, with or without a value.
  EXPECT_EQ(joined(compile("RETURN").ops), "RET");
  EXPECT_EQ(joined(compile("RETURN 1").ops), "PUSHDA u16 1 | CALLEXT KVN_RETURN | DROP 4 | RET");
}

TEST_F(Command, NamesThatAreNoCommandWordsReachNoTemplate) {
  // "@" at statement start is AT, which is no command word.
  for (const char* s : {"@ 1, 2 SAY x", "X", "NOTACOMMAND 1"}) {
    world().line_infos = 0;
    Compiled c = compile(s);
    EXPECT_EQ(c.result, kCommandNotCommand) << s;
    EXPECT_TRUE(c.ops.empty()) << s;
    EXPECT_EQ(world().line_infos, 0) << s;
  }
  // A command's statement gets its line information and ends at the line end.
  world().line_infos = 0;
  Compiled c = compile("SET SAFETY ON");
  EXPECT_EQ(c.result, kCommandCompiled);
  EXPECT_TRUE(c.ops.empty());
  EXPECT_EQ(world().line_infos, 1);
  EXPECT_EQ(tok_current().cls, kTokLineEnd);
}

TEST_F(Command, AValueThatFailsToCompileEndsTheStatement) {
  Compiled c = compile("SEEK + 1");
  EXPECT_EQ(c.result, kCommandFailed);
  EXPECT_EQ(c.messages, Numbers{6012});
}

TEST(CommandNotation, FaultsOfARowAreNamed) {
  struct Bad {
    CommandRow row;
    const char* why;
  };
  const Bad bad[] = {
      {{"NOPE", "", "", false}, "no command word NOPE"},
      {{"USE", "[IN area:a", "", false}, "a group is not closed"},
      {{"USE", "BOGUS", "", false}, "no clause word BOGUS"},
      {{"USE", "thing:a", "", false}, "no value kind thing:a"},
      {{"USE", "text:a=X", "", false}, "a bad default in a=X"},
      {{"USE", "text:a number:a", "", false}, "slot a of two kinds"},
      {{"USE", "{ }*3", "", false}, "a list of no items"},
      {{"USE", "text:a", "IF a a", false}, "IF without END"},
      {{"USE", "text:a", "b", false}, "nothing to push: b"},
      {{"USE", "text:a", "IF b a END", false}, "no item or slot b"},
      {{"USE", "text:a", "a ? a", false}, "? without :"},
      {{"USE", "text:a", "EACH a", false}, "EACH without END"},
  };
  for (const Bad& b : bad) {
    ParsedRecord r;
    std::string error;
    EXPECT_FALSE(tpl_parse(b.row, &r, &error)) << b.row.syntax;
    EXPECT_EQ(error, b.why) << b.row.syntax;
  }
}

TEST(CommandNotation, ListsExpandIntoNestedGroupsWithNumberedSlots) {
  ParsedRecord r;
  std::string error;
  ASSERT_TRUE(tpl_parse({"STORE", "value:v TO {var:t#}*3", "v EACH t t# END CALL CMD_STORE",
                         false},
                        &r, &error))
      << error;
  ASSERT_EQ(r.slots.size(), 4u);
  EXPECT_EQ(r.slots[1].label, "t0");
  EXPECT_EQ(r.slots[3].label, "t2");
  // value, TO, t0, [ , t1 [ , t2 ] ]
  ASSERT_EQ(r.top.size(), 4u);
  const ParsedItem& g = r.items[size_t(r.top[3])];
  EXPECT_EQ(g.type, ItemType::kOptional);
  EXPECT_EQ(r.items[size_t(g.seqs[0][0])].type, ItemType::kComma);
  EXPECT_TRUE(r.first_value);
  EXPECT_FALSE(r.first_comma);
}

}  // namespace
}  // namespace cmdfix
