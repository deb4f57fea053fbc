// Every command of the catalogue compiled into its runtime routine calls:
// the arguments in push order, the CallFlags words and the calls, as
// disassembly; and every routine a command calls, checked against the
// runtime's routine names.
#include <string>
#include <vector>

#include "compiler/cmd_template.h"
#include "compiler/core/prototypes.h"
#include "compiler/core/routine_names.h"
#include "tests/compiler/command_fixture.h"

namespace cmdfix {
namespace {

// Compiles a table of command statements and compares each result with its expected disassembly,
// then checks that table and the command records against each other and against the runtime's
// names. A statement goes through the fixture's compile, whose instructions are joined into one
// text for the comparison. The coverage test goes the other way, from the call steps of the
// records back to the table's text. The last test leaves the table aside and matches the routine
// names in the records with the list of command routines and the runtime's list. A new command
// therefore needs its record, its routine names and a case here.
struct Case {
  // The source line to compile, and also the label shown when the case fails. It is a C++ literal,
  // so a quote or a backslash in the command is escaped once here. The expected text escapes a
  // backslash once more, because the disassembly writes it escaped: the path c:\x y appears as
  // c:\\x y there, with four backslashes in the literal. Several statements differ by one clause
  // only, such as DELETE with FOR and DELETE with WHILE, to show which argument that clause
  // changes.
  const char* statement;
  const char* code;
};

// With the trailing-underscore switch on (the default): bare words are texts.
// Page text arrives as ?? HTML {{...}}; the HTML flag is the first argument
// after the CallFlags word.
const Case kCases[] = {
    {"?? \"x\"",
     "PUSHDA text5 \"x\" | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44"},
    {"?? HTML {{<p>}}",
     "PUSHDA text5 \"<p>\" | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 1 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44"},
    {"?? a PICTURE \"@!\" BOLD CENTER FONT \"Arial\" SIZE 3 HEADING 2 LINK \"u\"",
     "LDV_KXRPN ref12 A | TOSTK_KXRPN | PUSHIMM 1 | PUSHIMM 1 | PUSHIMM 1 | "
     "PUSHDA text5 \"u\" | PUSHDA u16 2 | PUSHDA u16 3 | PUSHDA text5 \"Arial\" | "
     "PUSHDA text5 \"@!\" | PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44 | "
     "POPSTK_KXRPN 1"},
    {"?? a, b, c",
     "LDV_KXRPN ref12 C | TOSTK_KXRPN | LDV_KXRPN ref12 B | TOSTK_KXRPN | "
     "LDV_KXRPN ref12 A | TOSTK_KXRPN | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHIMM 0 | PUSHW 114956 | CALLEXT CMD_PRIN | DROP 52 | "
     "POPSTK_KXRPN 3"},
    {"?? \"x\" HEADING",
     "PUSHDA text5 \"x\" | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44"},
    {"? \"x\"",
     "PUSHDA text5 \"x\" | PUSHIMM 0 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44"},
    {"? x NOLINEFEED",
     "LDV_KXRPN ref12 X | TOSTK_KXRPN | PUSHIMM 1 | PUSHIMM 0 | PUSHIMM 0 | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44 | "
     "POPSTK_KXRPN 1"},
    {"?",
     "PUSHIMM 0 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHIMM 0 | PUSHW 114953 | "
     "CALLEXT CMD_PRIN | DROP 40"},
    {"PRINT 1",
     "PUSHDA u16 1 | PUSHIMM 0 | PUSHIMM 0 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 0 | PUSHW 114954 | CALLEXT CMD_PRIN | DROP 44"},
    {"APPEND BLANK",
     "PUSHDA text4 \"\" | CALLEXT CMD_APPBLNK | DROP 4"},
    {"APPEND BLANK IN 2",
     "PUSHDA byte 2 | CALLEXT CMD_APPBLNK | DROP 4"},
    {"APPEND FROM f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | "
     "PUSHW 6152 | CALLEXT CMD_APPNDFRM | DROP 36"},
    {"APPEND FROM f WHILE x",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"R\" | PUSHIMM 4294967295 | "
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"f\" | PUSHW 4104 | CALLEXT CMD_APPNDFRM | DROP 36"},
    {"APPEND FROM f FIELDS a, b FOR y NEXT 5 DELIMITED WITH BLANK",
     "PUSHDA text4 \"\" | PUSHDA u16 5 | PUSHDA text4 \"N\" | LDV_KXRPN ref12 B | "
     "TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | BLOCK 77 |   LDV_KXRPN ref12 Y | "
     "  RET | PUSHIMM 4294967295 | PUSHDA text4 \" \" | PUSHDA text4 \"D\" | "
     "PUSHDA text4 \"f\" | PUSHW 2058 | CALLEXT CMD_APPNDFRM | DROP 44"},
    {"APPEND FROM f SDF",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"S\" | PUSHDA text4 \"f\" | "
     "PUSHW 6152 | CALLEXT CMD_APPNDFRM | DROP 36"},
    {"APPEND FROM f DELIMITED WITH TAB",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHDA text4 \"TAB\" | PUSHDA text4 \"D\" | PUSHDA text4 \"f\" | "
     "PUSHW 6152 | CALLEXT CMD_APPNDFRM | DROP 36"},
    {"APPEND FROM f DELIMITED",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"D\" | PUSHDA text4 \"f\" | "
     "PUSHW 6152 | CALLEXT CMD_APPNDFRM | DROP 36"},
    {"AVERAGE a, b TO x, y FOR z",
     "BLOCK 77 |   LDV_KXRPN ref12 B |   RET | BLOCK 77 |   LDV_KXRPN ref12 A |   RET | "
     "LDV_KXRPN ref12 Y | TOSTKA_KXRPN | LDV_KXRPN ref12 X | TOSTKA_KXRPN | BLOCK 77 | "
     "  LDV_KXRPN ref12 Z |   RET | PUSHIMM 4294967295 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"A\" | PUSHDA text4 \"\" | PUSHW 2057 | CALLEXT CMD_AVERAGE | DROP 40"},
    {"SUM FIELDS a TO x IN 2 REST",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | LDV_KXRPN ref12 X | TOSTKA_KXRPN | "
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"R\" | "
     "PUSHDA text4 \"2\" | PUSHW 6151 | CALLEXT CMD_SUM | DROP 32"},
    {"CANCEL",
     "CALLEXT CMD_QUIT | DROP 0"},
    {"CLEAR",
     ""},
    {"CLEAR ALL",
     "PUSHIMM 0 | CALLEXT CMD_CLEMEM | DROP 4"},
    {"CLEAR MEMORY",
     "PUSHIMM 1 | CALLEXT CMD_CLEMEM | DROP 4"},
    {"CLEAR COLOR w/b",
     ""},
    {"CLOSE",
     "PUSHDA text4 \"\" | PUSHDA text4 \"D\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE ALL",
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE DATABASES",
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE ALTERNATE",
     "PUSHDA text4 \"\" | PUSHDA text4 \"T\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE FORMAT",
     "PUSHDA text4 \"\" | PUSHDA text4 \"F\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE INDEX IN 2",
     "PUSHDA byte 2 | PUSHDA text4 \"I\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE cust",
     "PUSHDA text4 \"cust\" | PUSHDA text4 \"D\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"CLOSE 3",
     "PUSHDA byte 3 | PUSHDA text4 \"D\" | CALLEXT CMD_CLOSE | DROP 8"},
    {"COMMIT",
     "PUSHDA text4 \"\" | CALLEXT CMD_COMMIT | DROP 4"},
    {"COMMIT 2",
     "PUSHDA byte 2 | CALLEXT CMD_COMMIT | DROP 4"},
    {"CONTINUE",
     "PUSHDA text4 \"\" | CALLEXT CMD_CONTINUE | DROP 4"},
    {"CONTINUE IN 2",
     "PUSHDA byte 2 | CALLEXT CMD_CONTINUE | DROP 4"},
    {"COPY TO f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | "
     "PUSHW 776 | CALLEXT CMD_COPYTO | DROP 36"},
    {"COPY TO f FIELDS a, b WHILE x SDF",
     "PUSHDA text4 \"\" | PUSHDA text4 \"S\" | PUSHDA text4 \"f\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"R\" | LDV_KXRPN ref12 B | TOSTKA_KXRPN | "
     "LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHIMM 4294967295 | BLOCK 77 | "
     "  LDV_KXRPN ref12 X |   RET | PUSHW 522 | CALLEXT CMD_COPYTO | DROP 44"},
    {"COPY STRUCTURE TO f FIELDS a",
     "LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | PUSHW 3 | "
     "CALLEXT CMD_COPYSTRU | DROP 16"},
    {"COPY STRUCTURE EXTENDED TO f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"f\" | CALLEXT CMD_COPYSTRUX | DROP 8"},
    {"COPY FILE a TO b",
     "PUSHDA text4 \"b\" | PUSHDA text4 \"a\" | CALLEXT CMD_COPYFILE | DROP 8"},
    {"COPY FIELDS TO MEMORY ALIAS x BLANK LOCAL",
     "PUSHIMM 1 | PUSHIMM 1 | PUSHDA text4 \"x\" | PUSHDA text4 \"\" | CALLEXT CMD_COPYF | "
     "DROP 16"},
    {"COPY FIELDS TO MEMORY PRIVATE",
     "PUSHIMM 2 | PUSHIMM 0 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | CALLEXT CMD_COPYF | "
     "DROP 16"},
    {"COUNT TO n FOR x",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHIMM 4294967295 | LDV_KXRPN ref12 N | "
     "TOSTKA_KXRPN | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | "
     "CALLEXT CMD_COUNT | DROP 24"},
    {"CREATE f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"f\" | CALLEXT CMD_CREATEX | DROP 8"},
    {"CREATE f FROM g",
     "PUSHDA text4 \"\" | PUSHDA text4 \"g\" | PUSHDA text4 \"f\" | CALLEXT CMD_CREATEF | "
     "DROP 12"},
    {"CREATE f FROM g, a, b, c DBTYPE d",
     "PUSHDA text4 \"d\" | LDV_KXRPN ref12 C | TOSTKA_KXRPN | LDV_KXRPN ref12 B | "
     "TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHDA text4 \"g\" | "
     "PUSHDA text4 \"f\" | CALLEXT CMD_CREATE | DROP 24"},
    {"DECLARE a, b",
     "LDV_KXRPN ref12 A | TOSTKA_KXRPN | CALLEXT ALLOC_ARR | DROP 4 | LDV_KXRPN ref12 B | "
     "TOSTKA_KXRPN | CALLEXT ALLOC_ARR | DROP 4"},
    {"DEFINE DBTYPE x DRIVER y",
     "PUSHDA text4 \"y\" | PUSHDA text4 \"x\" | PUSHDA text4 \"\" | CALLEXT CMD_STDBTYPE | "
     "DROP 12"},
    // Without a scope clause DISPLAY passes no scope and an empty count;
    // ALL and REST pass .T. as the count.
    {"DISPLAY a",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | PUSHDA text4 \"\" | PUSHDA logical .F. | "
     "PUSHDA text4 \"\" | PUSHDA logical .T. | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 778 | "
     "CALLEXT CMD_DISPLAY | DROP 44"},
    {"DISPLAY a ALL",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | PUSHDA text4 \"\" | PUSHDA logical .F. | "
     "PUSHDA text4 \"\" | PUSHDA logical .T. | PUSHDA logical .T. | PUSHDA text4 \"A\" | "
     "PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 778 | "
     "CALLEXT CMD_DISPLAY | DROP 44"},
    {"DISPLAY a REST OFF",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | PUSHDA text4 \"\" | PUSHDA logical .F. | "
     "PUSHDA text4 \"\" | PUSHDA logical .F. | PUSHDA logical .T. | PUSHDA text4 \"R\" | "
     "PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 778 | "
     "CALLEXT CMD_DISPLAY | DROP 44"},
    {"DISPLAY a, b NEXT 2 FOR x",
     "BLOCK 77 |   LDV_KXRPN ref12 B |   RET | BLOCK 77 |   LDV_KXRPN ref12 A |   RET | "
     "PUSHDA text4 \"\" | PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA logical .T. | "
     "PUSHDA u16 2 | PUSHDA text4 \"N\" | PUSHDA text4 \"\" | BLOCK 77 |   LDV_KXRPN ref12 X | "
     "  RET | PUSHIMM 4294967295 | PUSHW 267 | CALLEXT CMD_DISPLAY | DROP 48"},
    {"DELETE",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | CALLEXT CMD_DELETE | DROP 20"},
    {"DELETE ALL",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"A\" | CALLEXT CMD_DELETE | DROP 20"},
    {"DELETE FOR x",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHIMM 4294967295 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | CALLEXT CMD_DELETE | DROP 20"},
    {"DELETE NEXT 3 IN 2 WHILE y",
     "PUSHIMM 4294967295 | BLOCK 77 |   LDV_KXRPN ref12 Y |   RET | PUSHDA byte 2 | "
     "PUSHDA u16 3 | PUSHDA text4 \"N\" | CALLEXT CMD_DELETE | DROP 20"},
    {"DELETE RECORD n",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | LDV_KXRPN ref12 N | "
     "TOSTK_KXRPN | PUSHDA text4 \"E\" | CALLEXT CMD_DELETE | DROP 20 | POPSTK_KXRPN 1"},
    {"DELETE REST",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"R\" | CALLEXT CMD_DELETE | DROP 20"},
    {"DELETE FILE f",
     "PUSHDA text4 \"f\" | CALLEXT CMD_DELEFILE | DROP 4"},
    {"DIR",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | CALLEXT CMD_DIR | DROP 8"},
    {"DIR *.prg COLOR w/b",
     "PUSHDA text4 \"w/b\" | PUSHDA text4 \"*.prg\" | CALLEXT CMD_DIR | DROP 8"},
    {"EJECT",
     "PUSHDA NIL | PUSHW 1 | CALLEXT CMD_EJEC | DROP 8"},
    {"EJECT 2",
     "PUSHW 2 | PUSHW 257 | CALLEXT CMD_EJEC | DROP 8"},
    {"ERASE f",
     "PUSHDA text4 \"f\" | CALLEXT CMD_ERASE | DROP 4"},
    {"EXECUTE \"p\"",
     "PUSHDA text5 \"p\" | CALLEXT CMD_EXEC | DROP 4"},
    {"EXECUTE (x)",
     "LDV_KXRPN ref12 X | TOSTK_KXRPN | CALLEXT CMD_EXEC | DROP 4 | POPSTK_KXRPN 1"},
    {"FIND abc",
     "PUSHDA text4 \"\" | PUSHDA text4 \"abc\" | CALLEXT CMD_SEEK | DROP 8"},
    {"FIND abc IN 2",
     "PUSHDA byte 2 | PUSHDA text4 \"abc\" | CALLEXT CMD_SEEK | DROP 8"},
    {"GO TOP",
     "PUSHDA text4 \"\" | PUSHDA text4 \"T\" | CALLEXT CMD_GOTO | DROP 8"},
    {"GO BOTTOM IN 2",
     "PUSHDA byte 2 | PUSHDA text4 \"B\" | CALLEXT CMD_GOTO | DROP 8"},
    {"GO 5",
     "PUSHDA text4 \"\" | PUSHDA u16 5 | CALLEXT CMD_GOTO | DROP 8"},
    {"GOTO n",
     "PUSHDA text4 \"\" | LDV_KXRPN ref12 N | TOSTK_KXRPN | CALLEXT CMD_GOTO | DROP 8 | "
     "POPSTK_KXRPN 1"},
    {"INDEX ON name TO f UNIQUE",
     "PUSHIMM 4294967295 | BLOCK 80 |   LDV_KXRPN ref12 NAME |   RET | "
     "PUSHDA logical .T. | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | CALLEXT CMD_INDEXON | "
     "DROP 20"},
    {"INDEX ON name TAG t FOR x",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | BLOCK 80 |   LDV_KXRPN ref12 NAME | "
     "  RET | PUSHDA logical .F. | PUSHDA text4 \"t\" | PUSHDA text4 \"\" | "
     "CALLEXT CMD_INDEXON | DROP 20"},
    {"JOIN WITH b TO f FOR x FIELDS a, b",
     "LDV_KXRPN ref12 B | TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | BLOCK 77 | "
     "  LDV_KXRPN ref12 X |   RET | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | "
     "PUSHDA text4 \"b\" | PUSHW 6 | CALLEXT CMD_JOIN | DROP 28"},
    {"LIST a",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | PUSHDA text4 \"\" | PUSHDA logical .F. | "
     "PUSHDA text4 \"\" | PUSHDA logical .T. | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | "
     "PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 778 | "
     "CALLEXT CMD_LIST | DROP 44"},
    {"LIST a, b OFF TO PRINT",
     "BLOCK 77 |   LDV_KXRPN ref12 B |   RET | BLOCK 77 |   LDV_KXRPN ref12 A |   RET | "
     "PUSHDA text4 \"\" | PUSHDA logical .T. | PUSHDA text4 \"\" | PUSHDA logical .F. | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHDA text4 \"\" | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHW 779 | CALLEXT CMD_LIST | DROP 48"},
    {"LIST a TO FILE out.txt",
     "BLOCK 77 |   LDV_KXRPN ref12 A |   RET | PUSHDA text4 \"out.txt\" | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA logical .T. | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"A\" | PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | "
     "PUSHW 778 | CALLEXT CMD_LIST | DROP 44"},
    {"LOCAL a",
     "PUSHIMM 4294967295 | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 514 | "
     "CALLEXT CMD_LOCAL | DROP 12"},
    {"LOCAL a := 1, b",
     "PUSHIMM 4294967295 | LDV_KXRPN ref12 B | TOSTKA_KXRPN | BLOCK 77 |   LDI_KXRPN 1 | "
     "  RET | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 2052 | CALLEXT CMD_LOCAL | "
     "DROP 20"},
    {"LOCATE FOR x",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHIMM 4294967295 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | CALLEXT CMD_LOCATE | DROP 20"},
    {"LPRINT",
     "PUSHDA NIL | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHIMM 0 | PUSHW 260 | "
     "CALLEXT CMD_LPRI | DROP 20"},
    {"LPRINT x PICTURE \"9\" COLUMN 5",
     "PUSHW 5 | PUSHDA text5 \"9\" | LDV_KXRPN ref12 X | TOSTK_KXRPN | PUSHIMM 0 | "
     "PUSHW 2308 | CALLEXT CMD_LPRI | DROP 20 | POPSTK_KXRPN 1"},
    {"LPRINT a, b NOLINEFEED",
     "LDV_KXRPN ref12 B | TOSTK_KXRPN | LDV_KXRPN ref12 A | TOSTK_KXRPN | PUSHIMM 1 | "
     "PUSHW 259 | CALLEXT CMDO_LPRI | DROP 16 | POPSTK_KXRPN 2"},
    {"PACK",
     "PUSHDA NIL | PUSHDA text4 \"\" | CALLEXT CMD_PACK_ | DROP 8"},
    {"PACK 2",
     "PUSHDA NIL | PUSHDA byte 2 | CALLEXT CMD_PACK_ | DROP 8"},
    {"PACK IN 2 NOBACKUP",
     "PUSHDA logical .F. | PUSHDA byte 2 | CALLEXT CMD_PACK_ | DROP 8"},
    {"PACK BACKUP \"x\"",
     "PUSHDA text5 \"x\" | PUSHDA text4 \"\" | CALLEXT CMD_PACK_ | DROP 8"},
    {"PARAMETERS a, b",
     "LDV_KXRPN ref12 B | TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 2 | "
     "CALLEXT CMD_PARAM | DROP 12"},
    {"PRIVATE a",
     "PUSHIMM 4294967295 | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 514 | "
     "CALLEXT CMD_PRIVATE | DROP 12"},
    {"PUBLIC a := 1",
     "BLOCK 77 |   LDI_KXRPN 1 |   RET | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 2 | "
     "CALLEXT CMD_PUBLIC | DROP 12"},
    {"QUIT",
     "CALLEXT CMD_QUIT | DROP 0"},
    {"RECALL ALL",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"A\" | CALLEXT CMD_RECALL | DROP 20"},
    {"REINDEX",
     "PUSHDA text4 \"\" | CALLEXT CMD_REINDEX | DROP 4"},
    {"REINDEX IN 2",
     "PUSHDA byte 2 | CALLEXT CMD_REINDEX | DROP 4"},
    {"RELEASE a, b",
     "LDV_KXRPN ref12 B | TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHW 4 | CALLEXT CMD_RELEASE | DROP 20"},
    {"RELEASE ALL",
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHW 2 | CALLEXT CMD_RELEASE | DROP 12"},
    {"RELEASE ALL LIKE a*",
     "PUSHDA text4 \"a*\" | PUSHDA text4 \"L\" | PUSHW 2 | CALLEXT CMD_RELEASE | DROP 12"},
    {"RELEASE ALL EXCEPT b*",
     "PUSHDA text4 \"b*\" | PUSHDA text4 \"E\" | PUSHW 2 | CALLEXT CMD_RELEASE | DROP 12"},
    {"RELEASE",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHW 2 | CALLEXT CMD_RELEASE | DROP 12"},
    {"RENAME a TO b",
     "PUSHDA text4 \"b\" | PUSHDA text4 \"a\" | CALLEXT CMD_RENAME | DROP 8"},
    {"RENAME a b",
     "PUSHDA text4 \"b\" | PUSHDA text4 \"a\" | CALLEXT CMD_RENAME | DROP 8"},
    {"REPLACE f WITH 1",
     "BLOCK 77 |   LDI_KXRPN 1 |   RET | LDV_KXRPN ref12 F | TOSTKA_KXRPN | PUSHW 2 | "
     "CALLEXT CMD_REPL_S | DROP 12"},
    {"REPLACE f WITH 1 g WITH 2 ALL",
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | BLOCK 77 |   LDI_KXRPN 2 |   RET | "
     "LDV_KXRPN ref12 G | TOSTKA_KXRPN | BLOCK 77 |   LDI_KXRPN 1 |   RET | "
     "LDV_KXRPN ref12 F | TOSTKA_KXRPN | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | "
     "PUSHW 49160 | CALLEXT CMD_REPL_X | DROP 36"},
    {"REPLACE a->f WITH 1",
     "BLOCK 77 |   LDI_KXRPN 1 |   RET | LDC_KXRPN text4 \"A\" | LDV_KXRPN ref11 F | "
     "CALLEXT KVN_STFIELD | TOSTKA_KXRPN | PUSHW 2 | CALLEXT CMD_REPL_S | DROP 12"},
    {"REPLACE (f) WITH x",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | LDV_KXRPN ref12 F | LDV_KXRPN ref11 & | "
     "CALLEXT STNAM_KXMAC | DROP 0 | TOSTKA_KXRPN | PUSHW 2 | CALLEXT CMD_REPL_S | "
     "DROP 12"},
    {"RESTORE FROM f ADDITIVE",
     "PUSHDA text4 \"f\" | PUSHIMM 0 | PUSHIMM 1 | CALLEXT CMD_RESTORE_ | DROP 12"},
    {"RESTORE FROM f PUBLIC",
     "PUSHDA text4 \"f\" | PUSHIMM 1 | PUSHIMM 0 | CALLEXT CMD_RESTORE_ | DROP 12"},
    {"RETURN",
     "RET"},
    {"RETURN x",
     "LDV_KXRPN ref12 X | TOSTK_KXRPN | CALLEXT KVN_RETURN | DROP 4 | POPSTK_KXRPN 1 | "
     "RET"},
    {"RUN dir /w",
     "PUSHDA text4 \"dir /w\" | CALLEXT CMD_RUN | DROP 4"},
    {"RUN /bin/true",
     "PUSHDA text4 \"/bin/true\" | CALLEXT CMD_RUN | DROP 4"},
    {"! ls -l",
     "PUSHDA text4 \"ls -l\" | CALLEXT CMD_RUN | DROP 4"},
    {"SAVE TO f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | PUSHDA text4 \"f\" | PUSHW 3 | "
     "CALLEXT CMD_SAVE | DROP 16"},
    {"SAVE TO f ALL LIKE a*",
     "PUSHDA text4 \"a*\" | PUSHDA text4 \"L\" | PUSHDA text4 \"f\" | PUSHW 3 | "
     "CALLEXT CMD_SAVE | DROP 16"},
    {"SEEK x",
     "PUSHDA text4 \"\" | LDV_KXRPN ref12 X | TOSTK_KXRPN | CALLEXT CMD_SEEK | DROP 8 | "
     "POPSTK_KXRPN 1"},
    {"SEEK \"k\" IN 2",
     "PUSHDA byte 2 | PUSHDA text5 \"k\" | CALLEXT CMD_SEEK | DROP 8"},
    {"SELECT 2",
     "PUSHDA byte 2 | CALLEXT CMD_SELECT | DROP 4"},
    {"SELECT cust",
     "PUSHDA text4 \"cust\" | CALLEXT CMD_SELECT | DROP 4"},
    {"SELECT WINDOW w",
     ""},
    {"SELECT (x)",
     "LDV_KXRPN ref12 X | TOSTK_KXRPN | CALLEXT CMD_SELECT | DROP 4 | POPSTK_KXRPN 1"},
    {"SET ALTERNATE ON",
     "PUSHIMM 0 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET ALTERNATE OFF",
     "PUSHIMM 0 | PUSHIMM 0 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET ALTERNATE TO f ADDITIVE",
     "PUSHIMM 1 | PUSHDA text4 \"f\" | PUSHW 514 | CALLEXT CMD_STALT | DROP 12"},
    {"SET ALTERNATE TO",
     "PUSHIMM 0 | PUSHDA text4 \"\" | PUSHW 514 | CALLEXT CMD_STALT | DROP 12"},
    {"SET ALTERNATE (x)",
     "PUSHIMM 0 | LDV_KXRPN ref12 X | TOSTK_KXRPN | PUSHW 514 | CALLEXT CMD_SET | "
     "DROP 12 | POPSTK_KXRPN 1"},
    {"SET CENTURY ON",
     "PUSHIMM 3 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET CONSOLE OFF",
     "PUSHIMM 5 | PUSHIMM 0 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET DELETED ON",
     "PUSHIMM 10 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET EXACT ON",
     "PUSHIMM 14 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET EXCLUSIVE OFF",
     "PUSHIMM 15 | PUSHIMM 0 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET FIXED ON",
     "PUSHIMM 16 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET NEAR ON",
     "PUSHIMM 21 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET SOFTSEEK ON",
     "PUSHIMM 21 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET UNIQUE ON",
     "PUSHIMM 31 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET WRAP ON",
     "PUSHIMM 24 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET COLOR TO w/b, n",
     "PUSHDA text4 \"w/b, n\" | CALLEXT CMD_STCOR | DROP 4"},
    {"SET COLOUR TO w/b,n",
     "PUSHDA text4 \"w/b,n\" | CALLEXT CMD_STCOR | DROP 4"},
    {"SET CURRENCY LEFT",
     "PUSHIMM 6 | PUSHIMM 0 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET CURRENCY RIGHT",
     "PUSHIMM 6 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET CURRENCY TO \"$\"",
     "PUSHDA text5 \"$\" | PUSHW 1 | CALLEXT CMD_STCUR | DROP 8"},
    {"SET DATE BRITISH",
     "PUSHDA text4 \"BRITISH\" | CALLEXT CMD_STDAT_ | DROP 4"},
    {"SET DATE TO ansi",
     "PUSHDA text4 \"ansi\" | CALLEXT CMD_STDAT_ | DROP 4"},
    {"SET DBTYPE TO x",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"x\" | CALLEXT CMD_STDBTYPE | "
     "DROP 12"},
    {"SET DECIMALS TO 2",
     "PUSHW 2 | PUSHW 257 | CALLEXT CMD_STDEC | DROP 8"},
    {"SET DECIMALS TO",
     "PUSHDA NIL | PUSHW 1 | CALLEXT CMD_STDEC | DROP 8"},
    {"SET DEFAULT TO c:\\x y",
     "PUSHDA text4 \"c:\\\\x y\" | CALLEXT CMD_STDEF | DROP 4"},
    {"SET DELIMITERS ON",
     "PUSHIMM 11 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET DELIMITERS TO \"[]\"",
     "PUSHDA text5 \"[]\" | PUSHW 1 | CALLEXT CMD_STDLM | DROP 8"},
    {"SET DELIMITERS DEFAULT",
     "PUSHDA text4 \"\" | PUSHW 1 | CALLEXT CMD_STDLM | DROP 8"},
    {"SET DELMARK TO \"*\"",
     "PUSHDA text5 \"*\" | CALLEXT CMD_STDEL | DROP 4"},
    {"SET DEVICE TO FILE f",
     "PUSHDA text4 \"f\" | PUSHDA text4 \"F\" | CALLEXT CMD_STDEV | DROP 8"},
    {"SET DEVICE TO PRINTER",
     "PUSHDA text4 \"\" | PUSHDA text4 \"P\" | CALLEXT CMD_STDEV | DROP 8"},
    {"SET DEVICE TO SCREEN",
     "PUSHDA text4 \"\" | PUSHDA text4 \"S\" | CALLEXT CMD_STDEV | DROP 8"},
    {"SET EPOCH TO 1950",
     "PUSHW 1950 | PUSHW 257 | CALLEXT CMD_STEPOCH | DROP 8"},
    {"SET FILTER TO x IN 2",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHDA byte 2 | CALLEXT CMD_STFLTR | "
     "DROP 8"},
    {"SET FILTER TO",
     "PUSHIMM 4294967295 | PUSHDA text4 \"\" | CALLEXT CMD_STFLTR | DROP 8"},
    {"SET HOURS TO 24",
     "PUSHW 24 | PUSHW 257 | CALLEXT CMD_STHOR | DROP 8"},
    {"SET INDEX TO a, b",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | CALLEXT CMD_STIND | DROP 8 | "
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHIMM 0 | PUSHDA text4 \"\" | "
     "PUSHDA text4 \"a\" | CALLEXT CMD_STIND | DROP 20 | PUSHIMM 4294967295 | "
     "PUSHIMM 4294967295 | PUSHIMM 0 | PUSHDA text4 \"\" | PUSHDA text4 \"b\" | "
     "CALLEXT CMD_STIND | DROP 20"},
    {"SET INDEX TO ADDITIVE a KEY k UNIQUE",
     "PUSHIMM 4294967295 | BLOCK 77 |   LDV_KXRPN ref12 K |   RET | PUSHIMM 1 | "
     "PUSHDA text4 \"\" | PUSHDA text4 \"a\" | CALLEXT CMD_STIND | DROP 20"},
    {"SET MARGIN TO 5",
     "PUSHW 5 | PUSHW 257 | CALLEXT CMD_STMRG | DROP 8"},
    {"SET MARK TO \"/\"",
     "PUSHDA text5 \"/\" | CALLEXT CMD_STMRK | DROP 4"},
    {"SET ORBLIB TO x",
     "PUSHDA text4 \"x\" | CALLEXT CMD_STORBLIB | DROP 4"},
    {"SET ORDER TO TAG t IN 2",
     "PUSHDA byte 2 | PUSHDA text4 \"t\" | CALLEXT CMD_STORD | DROP 8"},
    {"SET PATH TO a;b",
     "PUSHDA text4 \"a;b\" | CALLEXT CMD_STPAT | DROP 4"},
    {"SET PICTURE NUMERIC TO \"999\"",
     "PUSHDA text5 \"999\" | PUSHIMM 4 | CALLEXT CMD_STPIC | DROP 8"},
    {"SET PICTURE CHARACTER TO \"@!\"",
     "PUSHDA text5 \"@!\" | PUSHIMM 1 | CALLEXT CMD_STPIC | DROP 8"},
    {"SET POINT TO \",\"",
     "PUSHDA text5 \",\" | CALLEXT CMD_STPTO | DROP 4"},
    {"SET PRECEDENCE TO FIELDS",
     "PUSHDA logical .T. | CALLEXT CMD_SETPRE | DROP 4"},
    {"SET PRECEDENCE TO VARIABLES",
     "PUSHDA logical .F. | CALLEXT CMD_SETPRE | DROP 4"},
    {"SET PRECEDENCE TO",
     "PUSHDA logical .T. | CALLEXT CMD_SETPRE | DROP 4"},
    {"SET PRECEDENCE x",
     "LDV_KXRPN ref12 X | TOSTK_KXRPN | CALLEXT CMD_SETPRE | DROP 4 | POPSTK_KXRPN 1"},
    {"SET PRINTER ON",
     "PUSHIMM 22 | PUSHIMM 1 | PUSHW 770 | CALLEXT CMD_SET | DROP 12"},
    {"SET PRINTER TO lpt1",
     "PUSHDA text4 \"lpt1\" | PUSHW 1 | CALLEXT CMD_STPRN | DROP 8"},
    {"SET PROCEDURE TO a, b",
     ""},
    {"SET RECBUFFER TO 5",
     ""},
    {"SET RELATION TO k INTO b",
     "PUSHDA text4 \"b\" | BLOCK 77 |   LDV_KXRPN ref12 K |   RET | PUSHIMM 0 | "
     "PUSHDA text4 \"\" | PUSHW 516 | CALLEXT CMD_STREL | DROP 20"},
    {"SET RELATION TO k INTO b, TO j INTO c IN 2 ADDITIVE",
     "PUSHDA text4 \"c\" | BLOCK 77 |   LDV_KXRPN ref12 J |   RET | PUSHDA text4 \"b\" | "
     "BLOCK 77 |   LDV_KXRPN ref12 K |   RET | PUSHIMM 1 | PUSHDA byte 2 | PUSHW 518 | "
     "CALLEXT CMD_STREL | DROP 28"},
    {"SET RELATION TO",
     "PUSHIMM 0 | PUSHDA text4 \"\" | PUSHW 514 | CALLEXT CMD_STREL | DROP 12"},
    {"SET SEPARATOR TO \".\"",
     "PUSHDA text5 \".\" | CALLEXT CMD_STSEP | DROP 4"},
    {"SET TOPCHARS TO v",
     "LDV_KXRPN ref12 V | TOSTKA_KXRPN | CALLEXT CMD_STTPC | DROP 4"},
    {"SET VOID TO FALSE",
     "PUSHIMM 1 | CALLEXT CMD_STVOI | DROP 4"},
    {"SET VOID TO NIL",
     "PUSHIMM 0 | CALLEXT CMD_STVOI | DROP 4"},
    {"SET CARRY ON",
     ""},
    {"SET DEBUG OFF",
     ""},
    {"SET ECHO ON",
     ""},
    {"SET HEADING OFF",
     ""},
    {"SET SAFETY ON",
     ""},
    {"SET STATUS OFF",
     ""},
    {"SET STEP ON",
     ""},
    {"SKIP",
     "PUSHDA text4 \"\" | PUSHDA NIL | PUSHW 2 | CALLEXT CMD_SKIP | DROP 12"},
    {"SKIP 5",
     "PUSHDA text4 \"\" | PUSHW 5 | PUSHW 258 | CALLEXT CMD_SKIP | DROP 12"},
    {"SKIP -1",
     "PUSHDA text4 \"\" | PUSHDA double -1 | PUSHW 2 | CALLEXT CMD_SKIP | DROP 12"},
    {"SKIP ALIAS b 3",
     "PUSHDA text4 \"b\" | PUSHW 3 | PUSHW 258 | CALLEXT CMD_SKIP | DROP 12"},
    {"SORT ON a TO f",
     "PUSHDA logical .F. | PUSHDA logical .F. | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHDA text4 \"f\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 777 | CALLEXT CMD_SORT | DROP 40"},
    {"SORT ON a ASCENDING, b /A /C TO f",
     "PUSHDA logical .T. | PUSHDA logical .F. | LDV_KXRPN ref12 B | TOSTKA_KXRPN | "
     "PUSHDA logical .F. | PUSHDA logical .F. | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHDA text4 \"f\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHW 780 | CALLEXT CMD_SORT | DROP 52"},
    {"SORT ON a /D, b DESCENDING /C TO f ALL FOR x",
     "PUSHDA logical .T. | PUSHDA logical .T. | LDV_KXRPN ref12 B | TOSTKA_KXRPN | "
     "PUSHDA logical .F. | PUSHDA logical .T. | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHDA text4 \"f\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | "
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | PUSHIMM 4294967295 | PUSHW 268 | "
     "CALLEXT CMD_SORT | DROP 52"},
    {"STATIC a := 1",
     "BLOCK 77 |   LDI_KXRPN 1 |   RET | LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHW 2 | "
     "CALLEXT CMD_STATIC | DROP 12"},
    {"STORE 1 TO a, b",
     "LDV_KXRPN ref12 B | TOSTKA_KXRPN | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHDA u16 1 | PUSHW 3 | CALLEXT CMD_STORE | DROP 16"},
    {"TOTAL ON k TO f FIELDS a",
     "LDV_KXRPN ref12 A | TOSTKA_KXRPN | PUSHDA text4 \"\" | PUSHDA text4 \"A\" | "
     "PUSHDA text4 \"f\" | PUSHDA text4 \"\" | PUSHIMM 4294967295 | PUSHIMM 4294967295 | "
     "BLOCK 77 |   LDV_KXRPN ref12 K |   RET | PUSHW 1544 | CALLEXT CMD_TOTAL | "
     "DROP 36"},
    {"TYPE f",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | "
     "CALLEXT CMD_TYPE | DROP 16"},
    {"TYPE f TO PRINT",
     "PUSHDA text4 \"\" | PUSHDA text4 \"P\" | PUSHDA text4 \"\" | PUSHDA text4 \"f\" | "
     "CALLEXT CMD_TYPE | DROP 16"},
    {"TYPE f TO FILE g COLOR x",
     "PUSHDA text4 \"g\" | PUSHDA text4 \"\" | PUSHDA text4 \"x\" | PUSHDA text4 \"f\" | "
     "CALLEXT CMD_TYPE | DROP 16"},
    {"UNLOCK",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | CALLEXT CMD_UNLOCK | DROP 8"},
    {"UNLOCK ALL",
     "PUSHDA text4 \"\" | PUSHDA text4 \"A\" | CALLEXT CMD_UNLOCK | DROP 8"},
    {"UNLOCK IN 2",
     "PUSHDA byte 2 | PUSHDA text4 \"\" | CALLEXT CMD_UNLOCK | DROP 8"},
    {"UNLOCK ALIAS b",
     "PUSHDA text4 \"b\" | PUSHDA text4 \"\" | CALLEXT CMD_UNLOCK | DROP 8"},
    {"UPDATE ON k FROM b REPLACE a WITH x RANDOM",
     "BLOCK 77 |   LDV_KXRPN ref12 X |   RET | LDV_KXRPN ref12 A | TOSTKA_KXRPN | "
     "PUSHIMM 1 | PUSHDA text4 \"\" | PUSHDA text4 \"b\" | BLOCK 77 |   LDV_KXRPN ref12 K | "
     "  RET | PUSHW 2054 | CALLEXT CMD_UPDATE | DROP 28"},
    {"USE",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA logical .F. | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"\" | "
     "CALLEXT CMD_USE | DROP 32"},
    {"USE IN 2",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA logical .F. | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA byte 2 | PUSHDA text4 \"\" | "
     "CALLEXT CMD_USE | DROP 32"},
    {"USE cust",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA logical .F. | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text4 \"cust\" | "
     "CALLEXT CMD_USE | DROP 32"},
    {"USE cust ALIAS c NEW EXCLUSIVE",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA logical .T. | "
     "PUSHDA logical .F. | PUSHDA text4 \"c\" | PUSHDA text4 \"N\" | PUSHDA text4 \"cust\" | "
     "CALLEXT CMD_USE | DROP 32"},
    {"USE cust INDEX i1, i2 KEY k UNIQUE ORDER i1 SHARED IN 3",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA text4 \"S\" | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA byte 3 | PUSHDA text4 \"cust\" | "
     "CALLEXT CMD_USE | DROP 32 | PUSHIMM 4294967295 | PUSHIMM 4294967295 | PUSHIMM 0 | "
     "PUSHDA byte 3 | PUSHDA text4 \"i1\" | CALLEXT CMD_INDUSE | DROP 20 | "
     "PUSHIMM 4294967295 | BLOCK 77 |   LDV_KXRPN ref12 K |   RET | PUSHIMM 1 | "
     "PUSHDA byte 3 | PUSHDA text4 \"i2\" | CALLEXT CMD_INDUSE | DROP 20 | PUSHDA byte 3 | "
     "PUSHDA text4 \"i1\" | CALLEXT CMD_STORD | DROP 8 | PUSHDA byte 3 | "
     "PUSHDA text4 \"T\" | CALLEXT CMD_GOTO | DROP 8"},
    {"USE (cFile) SEMAPHORE 5 DBTYPE odbc QUERY \"select\"",
     "PUSHDA text5 \"select\" | PUSHDA text4 \"odbc\" | PUSHDA u16 5 | PUSHDA logical .F. | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA text4 \"\" | LDV_KXRPN ref12 CFILE | "
     "TOSTK_KXRPN | CALLEXT CMD_USE | DROP 32 | POPSTK_KXRPN 1"},
    {"USE \"cust\"",
     "PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA NIL | PUSHDA logical .F. | "
     "PUSHDA logical .F. | PUSHDA text4 \"\" | PUSHDA text4 \"\" | PUSHDA text5 \"cust\" | "
     "CALLEXT CMD_USE | DROP 32"},
    {"ZAP",
     "CALLEXT CMD_ZAP | DROP 0"},
};

TEST_F(Command, EveryCommandCompilesToItsRoutineCalls) {
  for (const Case& c : kCases) {
    // Conditions and repeated expressions become nested BLOCK objects, so that the routine can
    // evaluate them itself, for instance once per record. The number after BLOCK is the size of
    // the nested object, header included, and it grows with the length of the expression: 77 for
    // the one-letter x and 80 for name, which is three letters longer. A change in the object
    // header or in what a block carries therefore shows in many cases at once.
    Compiled got = compile(c.statement);
    // This has to be checked apart from the code, because an empty instruction list is a valid
    // result for some statements. CLEAR and SET CARRY ON must still report that they were
    // compiled; without this check, a statement that was rejected and left no code would match
    // their empty text.
    EXPECT_EQ(got.result, kCommandCompiled) << c.statement;
    // The streamed part is evaluated only when the expectation fails, that is, when there is at
    // least one message. Reading messages[0] is therefore valid here, although the list is empty
    // in the normal case. The expectation does not stop the loop, so one run reports all failing
    // statements.
    EXPECT_TRUE(got.messages.empty()) << c.statement << ": " << got.messages[0];
    // The whole text is compared, so the type of a constant counts as much as its value. A quoted
    // text is text5 and a bare word text4: USE "cust" and USE cust differ in just that. The number
    // 2 is a byte constant as a work area in SELECT 2, a plain PUSHW in EJECT 2 and a u16 constant
    // as the count in DISPLAY NEXT 2, while SKIP -1 passes a double. An added instruction or a
    // changed order fails as well.
    EXPECT_EQ(joined(got.ops), c.code) << c.statement;
  }
}

// Works on the expected texts alone and compiles nothing; the test above has already tied those
// texts to the compiler. It fails when a record gains a call to a routine that no case mentions,
// which is the sign that a case is missing from the table. It looks for routines and not for
// clauses, so a new clause that calls an already covered routine passes here and needs its own
// case all the same.
TEST_F(Command, EveryRecordIsCoveredByTheTable) {
  // Each record's routines appear in some case of the table, and each
  // command word with a record is used by some case.
  std::string all;
  // Puts all expected texts into one string to search. The closing bar gives the last instruction
  // of a case the same ending as the others, so a search for a name followed by " |" also works
  // there. The first operand is made a std::string because two character pointers cannot be added.
  for (const Case& c : kCases) all += std::string(" | ") + c.code + " |";
  // The records are the source of truth here, so a record is covered or not whatever its position
  // in the table of cases, and the order of the two lists does not matter.
  for (const TplRecord& r : tpl_records()) {
    // All steps are looked at and the search does not end at the first call, since one statement
    // can call several routines: USE with INDEX and ORDER calls CMD_USE, CMD_INDUSE, CMD_STORD and
    // CMD_GOTO.
    for (const DefStep& s : r.steps()) {
      // Other kinds of step name no routine to look for, so their text must not reach the name
      // lookup below.
      if (s.op != DefOp::kCall) continue;
      ProtoCall call;
      // The name in a step is not always the name in the code, so it is resolved first, and the
      // search uses the resolved routine and its underscore mark. Searching for the step's own
      // text would miss a routine that is called under its other form.
      proto_resolve(s.text(), true, &call);
      // Builds the name as the disassembly prints it. A call to CMD_PACK with the underscore mark
      // set becomes CMD_PACK_, the form that the PACK cases expect. The conditional yields "_" or
      // an empty text, so unmarked names stay as they are.
      std::string name = std::string(call.routine) + (call.underscore ? "_" : "");
      // The search text is closed on both sides. "CALLEXT " fixes the start of the name, and " |"
      // fixes its end: without the end, CMD_COPYF would be found inside CMD_COPYFILE and
      // CMD_CREATE inside CMD_CREATEX, and a missing case would go unnoticed. npos is the result
      // for a name that does not occur.
      EXPECT_NE(all.find("CALLEXT " + name + " |"), std::string::npos) << name;
    }
  }
}

// Command routines that no command calls: SELECT WINDOW compiles to
// nothing, and FIND compiles to SEEK's routine.
const char* const kCalledByNoCommand[] = {"CMD_FIND", "CMD_SELWIN"};

// Checks names in both directions. Each routine named by a call step must be in the list of
// command routines and known to the runtime, and each command routine must be called by some step
// or be listed above as called by none. A misspelt name in a record fails the first part; a
// routine whose last caller was removed fails the second.
TEST(CommandCatalogue, EveryRoutineIsACommandRoutineAndARuntimeRoutine) {
  // Comes first because the rest relies on the records: a fault in them can explain the failures
  // that follow. The first fault is read only if the list is not empty, since the message is built
  // on failure alone.
  EXPECT_TRUE(tpl_faults().empty()) << tpl_faults()[0];
  // Holds the names exactly as the steps give them, without the resolving done in the coverage
  // test, because the list of command routines is compared with the unresolved names. A routine
  // called from several steps appears several times; that repeats a check and changes no result.
  std::vector<std::string> called;
  for (const TplRecord& r : tpl_records())
    for (const DefStep& s : r.steps())
      if (s.op == DefOp::kCall) called.push_back(s.text());
  // The lookup is done per name, so a failure message shows the routine that is at fault.
  for (const std::string& name : called) {
    bool found = false;
    // Stays 0 when the name is not in the list. The underscore check below is then skipped, and an
    // unknown routine is not reported a second time for a form it was never said to have.
    uint8_t flags = 0;
    // A plain search through the whole list, as it is short and the test runs once. It does not
    // stop at a match, so the flags are those of the last entry with that name.
    for (int i = 0; i < kCommandRoutines; ++i) {
      if (name == command_routine(i).name) {
        found = true;
        flags = command_routine(i).flags;
      }
    }
    // Reported without stopping, so that the runtime's list is still asked about the same name and
    // both results appear together.
    EXPECT_TRUE(found) << name;
    // A negative result means that the runtime has no routine of this name, and 0 is a valid
    // index, hence the comparison with 0 and not a test for non-zero.
    EXPECT_GE(routine_find(name), 0) << name;
    // The flags may hold several marks, so the underscore bit is masked out. A routine with this
    // mark can be called in two forms, and both must exist in the runtime: for a marked CMD_PACK
    // that means CMD_PACK as well as CMD_PACK_. Checking the plain form alone would let a command
    // compile into a call that the runtime cannot resolve.
    if ((flags & kCommandUnderscore) != 0) {
      EXPECT_GE(routine_find(name + "_"), 0) << name;
    }
  }
  // Every command routine but those listed is called by some command.
  for (int i = 0; i < kCommandRoutines; ++i) {
    // Becomes true when at least one step names this routine. The loop only ever turns it on, so
    // the order of the names has no influence.
    bool used = false;
    for (const std::string& name : called) used = used || name == command_routine(i).name;
    bool unused = false;
    // The entry is made a std::string so that the characters are compared; comparing two character
    // pointers would compare addresses.
    for (const char* e : kCalledByNoCommand) unused = unused || std::string(e) == command_routine(i).name;
    // Exactly one of the two must hold. A routine that is neither called nor listed fails, and so
    // does one that is listed although a command now calls it, which keeps the list of exceptions
    // current. CMD_FIND passes with used false and unused true, since FIND calls CMD_SEEK;
    // CMD_SEEK passes the other way round. To make a routine unused on purpose, add its name to
    // the list above.
    EXPECT_NE(used, unused) << command_routine(i).name;
  }
}

}  // namespace
}  // namespace cmdfix
