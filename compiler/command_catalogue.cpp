// The command catalogue: every command variant as syntax and value
// definitions in the template notation (cmd_template_notation.h), in
// command-word order. The argument lists are the runtime routines' contract.
#include "compiler/cmd_template_notation.h"

namespace compiler {

namespace {

// Marks an immediate row. Such rows write no CF in their value definitions, since each of their
// calls gets the CallFlags word anyway, and the reader gives their "value" slots the immediate
// kind. LPRINT is the row where that last point shows, through its list v0 to v9.
constexpr bool kImm = true;
// Marks a row whose calls get the CallFlags word only where CF stands before them. One CF serves
// only the next call, so a row that picks between routines can give it to one of them: COPY
// STRUCTURE writes CF in its ELSE part, and CMD_COPYSTRUX goes without.
constexpr bool kArg = false;

// The output clauses of ? and ??, and what they push before the items.
#define PRINT_SYNTAX                                                                   \
  "[ {value:v#}*10 ] [HTML] [PICTURE text:pic] [BOLD] [CENTER] [FONT text:font] "      \
  "[SIZE value:size] [HEADING [value:head]] [LINK [text:link]]"
#define PRINT_VALUES                                                                   \
  "CF HTML ? #1 : #0  pic font size head link  BOLD ? #1 : #0  CENTER ? #1 : #0 "

// DELIMITED [WITH BLANK | WITH word] or SDF, and its two arguments.
#define FORMAT_SYNTAX " [( DELIMITED [WITH ( BLANK | word:dw )] | SDF )]"
// Pushes two values in every case. SDF gives "S" and an empty text; DELIMITED WITH BLANK gives "D"
// and one blank; DELIMITED alone gives "D" and the default of dw, the empty text; neither clause
// gives two empty texts. The inner brackets make the choice between BLANK and dw the first branch
// of the DELIMITED choice. The blanks at both ends keep the neighbouring words apart: without the
// first, "file" and "SDF" would run together into one label.
#define FORMAT_VALUES " SDF ? \"S\" : DELIMITED ? \"D\" : \"\"  SDF ? \"\" : DELIMITED ? (BLANK ? \" \" : dw) : \"\" "

// Used by AVERAGE and SUM. The list expands to slots e0 to e14 and the targets to t0 to t14, each
// later one in a group inside the one before. The word FIELDS may be written, but no value
// definition tests it, so it changes nothing that is pushed. %scope adds the four scope clauses
// and the slot sn.
#define SUM_SYNTAX                                                                     \
  "[ [FIELDS] {block:e#}*15 ] [TO {var:t#}*15] [IN word:in] [FOR block:for] "          \
  "[WHILE block:while] %scope"
// The order here is the routine's argument order and not that of the syntax: the targets go before
// the expressions although they are written after them. Five values are always pushed, namely in,
// the scope letter, sn, while and for. "SUM a, b TO x" therefore pushes those five, then x, then a
// and b. Without a scope clause the letter is "A", the same as for ALL.
#define SUM_VALUES "CF in %scope(\"A\") while for EACH t t# END EACH e e# END "

// Used by DELETE and RECALL. Everything in it is optional, so the bare command word is a complete
// statement. It can begin with a scope clause, IN, FOR or WHILE but not with FILE, which keeps it
// apart from the other DELETE variant, DELETE FILE.
#define RECORDS_SYNTAX "%scope [IN area:area] [FOR block:for] [WHILE block:while]"
// Always five values, which is why no EACH is needed: scope letter, scope number, area, while,
// for. "DELETE NEXT 5" pushes "N", 5, the empty text for the area and the block default for the
// two conditions. The default letter is empty here, unlike the "A" of COUNT or SUM, so the routine
// can tell a missing scope from a written ALL.
#define RECORDS_VALUES "%scope(\"\") area while for "

// LIST and DISPLAY: the expressions, the scope, OFF, COLOR, IN, TO PRINT and
// TO FILE, FOR and WHILE; what both push after the scope.
#define LIST_SYNTAX                                                                    \
  "{block:e#=E}*15 %scope [OFF] [COLOR word+:c] [IN area:area] "                      \
  "[TO ( PRINT | FILE word:file ) [TO ( PRINT | FILE word:file )]] [FOR block:for] "   \
  "[WHILE block:while]"
// Goes after the scope letter and number. It pushes .F. when OFF is given, the area, whether PRINT
// was given, the file and then the expressions. The syntax offers the TO clause twice so that
// PRINT and FILE can both be written, in either order; the condition PRINT covers both places, and
// the label file is one slot. The blank at the front matters for DISPLAY, whose text ends in "sn":
// without it the reader would see the label "snOFF".
#define LIST_VALUES " OFF ? .F. : .T. area PRINT ? .T. : .F. file EACH e e# END "

// The optional initialiser belongs to each name separately. The list expands to var:v0 [ :=
// block:b0 ] [ , var:v1 [ := block:b1 ] and so on, which gives the slots v0, b0, v1, b1 in that
// order.
#define DECLARE_SYNTAX "{ var:v# [:= block:b#] }*10"
// The loop tests only the names, so a name without an initialiser still pushes its b slot, with
// the block default N. The routine thus receives whole pairs: "LOCAL a := 1, b" pushes a, the
// block for 1, b and the default. LOCAL and STATIC add the step that declares the names; PRIVATE
// and PUBLIC do not.
#define DECLARE_VALUES "CF EACH v v# b# END "

// Both parameters must be string literals, since they are joined to the texts around them.
// ON_OFF("DELETED", "10") gives the syntax "DELETED ( ON | OFF | word:v=E )" and a definition that
// pushes .T., .F. or the value of v, then the word 10, and calls CMD_SET. The index tells that
// routine which switch is meant. Switches that also have a TO form, such as ALTERNATE and PRINTER,
// are written out as rows of their own with the index in the text.
#define ON_OFF(word, index) \
  {"SET", word " ( ON | OFF | word:v=E )", "ON ? .T. : OFF ? .F. : v #" index " CALL CMD_SET", kImm}
// The syntax still has to match, so only ON or OFF is accepted after the word, but the empty
// definition yields no steps and so no call. The reader takes an empty definition as valid. SET
// RECBUFFER and SELECT WINDOW do the same with syntaxes of their own.
#define NO_CODE(word) {"SET", word " ( ON | OFF )", "", kArg}

// Each row gives the command word, the syntax, the value definitions and the immediate flag. The
// pushes before a CALL are its arguments in order, so moving, adding or dropping one changes what
// the routine receives. One row may call several routines: USE opens the file, then calls
// CMD_INDUSE once for each index given, and with ORDER sets the order and goes to the top. LPRINT
// chooses its routine by whether a second value, v1, was given. Labels must match between the two
// texts, or tpl_parse rejects the row.
constexpr CommandRow kRows[] = {
    {"??", PRINT_SYNTAX, PRINT_VALUES "#1 EACH v v# END CALL CMD_PRIN", kArg},

    {"APPEND", "BLANK [IN area:area]", "area CALL CMD_APPBLNK", kArg},
    {"APPEND",
     "FROM word:file=E [IN area:area] [FIELDS {field:f#}*34] [FOR block:for] "
     "[WHILE block:while] %scope" FORMAT_SYNTAX,
     "CF file" FORMAT_VALUES "while for EACH f f# END %scope(WHILE ? \"R\" : \"A\") area "
     "CALL CMD_APPNDFRM",
     kArg},

    {"AVERAGE", SUM_SYNTAX, SUM_VALUES "CALL CMD_AVERAGE", kArg},

    {"CANCEL", "", "CALL CMD_QUIT", kArg},

    {"CLEAR", "[( ALL | MEMORY | COLOR word+:c )]",
     "IF ALL #0 CALL CMD_CLEMEM END IF MEMORY #1 CALL CMD_CLEMEM END", kArg},

    {"CLOSE", "[( area:a | ALL | ALTERNATE | DATABASES | FORMAT | INDEX [IN area:in] )]",
     "IF INDEX \"I\" in ELSE IF ALTERNATE \"T\" \"\" ELSE IF FORMAT \"F\" \"\" "
     "ELSE ALL|DATABASES ? \"A\" : \"D\" a END END END CALL CMD_CLOSE",
     kArg},

    {"COMMIT", "[area:a]", "a CALL CMD_COMMIT", kArg},

    {"CONTINUE", "[IN area:a]", "a CALL CMD_CONTINUE", kArg},

    {"COPY",
     "TO word:file=E [IN area:area] [FIELDS {field:f#}*30] [FOR block:for] "
     "[WHILE block:while] %scope" FORMAT_SYNTAX,
     "CF while for EACH f f# END %scope(WHILE ? \"R\" : \"A\") area file" FORMAT_VALUES
     "CALL CMD_COPYTO",
     kArg},
    {"COPY", "STRUCTURE [EXTENDED] [TO word:file=E] [IN area:area] [FIELDS {field:f#}*30]",
     "file area IF EXTENDED CALL CMD_COPYSTRUX ELSE CF EACH f f# END CALL CMD_COPYSTRU END",
     kArg},
    {"COPY", "FILE word:from TO word:to=E", "from to CALL CMD_COPYFILE", kArg},
    {"COPY", "FIELDS TO MEMORY [ALIAS word:alias] [IN area:area] [BLANK] [( LOCAL | PRIVATE )]",
     "area alias BLANK ? #1 : #0 LOCAL ? #1 : PRIVATE ? #2 : #0 CALL CMD_COPYF", kArg},

    {"COUNT", "%scope [TO var:to=E] [IN area:area] [FOR block:for] [WHILE block:while]",
     "%scope(\"A\") area to while for CALL CMD_COUNT", kArg},

    {"CREATE", "word:file=E [FROM word:from [, var:r1 , var:r2 , var:r3]] [DBTYPE word:db]",
     "IF r1 file from r1 r2 r3 db CALL CMD_CREATE "
     "ELSE IF FROM file from db CALL CMD_CREATEF ELSE file db CALL CMD_CREATEX END END",
     kArg},

    {"DECLARE", "array:a=N", "a CALL ALLOC_ARR REPEAT", kArg},

    {"DEFINE", "DBTYPE word:type=E DRIVER word:driver=E",
     "\"\" type driver CALL CMD_STDBTYPE", kArg},

    {"DELETE", RECORDS_SYNTAX, RECORDS_VALUES "CALL CMD_DELETE", kArg},
    {"DELETE", "FILE word:file=E", "file CALL CMD_DELEFILE", kArg},

    {"DIR", "[word:mask] [COLOR word+:c]", "mask c CALL CMD_DIR", kArg},

    {"EJECT", "[number:n=n]", "n CALL CMD_EJEC", kImm},

    {"ERASE", "word:file=E", "file CALL CMD_ERASE", kArg},

    {"EXECUTE", "word:name=E", "name CALL CMD_EXEC", kArg},
    {"EXECUTE", "word:name=E", "name CALL CMD_EXEC", kArg},

    {"FIND", "word:key=E [IN area:area]", "key area CALL CMD_SEEK", kArg},

    {"GO", "( number:n=E | TOP | BOTTOM ) [IN area:area]",
     "TOP ? \"T\" : BOTTOM ? \"B\" : n area CALL CMD_GOTO", kArg},
    {"GOTO", "( number:n=E | TOP | BOTTOM ) [IN area:area]",
     "TOP ? \"T\" : BOTTOM ? \"B\" : n area CALL CMD_GOTO", kArg},

    {"INDEX", "ON block:key=E [( TO word:to | TAG word:tag )] [FOR block:for] [UNIQUE]",
     "to tag UNIQUE ? .T. : .F. key for CALL CMD_INDEXON", kArg},

    {"JOIN",
     "[WITH area:with=E] [TO word:to=E] [IN area:in] [FOR block:for=E] [FIELDS {field:f#}*20]",
     "CF with to in for EACH f f# END CALL CMD_JOIN", kArg},

    {"LIST", LIST_SYNTAX, "CF while for c %scope(\"A\")" LIST_VALUES "CALL CMD_LIST", kArg},

    {"LOCAL", DECLARE_SYNTAX, DECLARE_VALUES "LOCALS CALL CMD_LOCAL REPEAT", kArg},

    {"LOCATE", "%scope [IN area:area] [FOR block:for=E] [WHILE block:while]",
     "%scope(\"A\") area while for CALL CMD_LOCATE", kArg},

    {"LPRINT", "[ {value:v#}*10 ] [NOLINEFEED] [PICTURE text:pic] [COLUMN number:col=n]",
     "IF v1 NOLINEFEED ? #1 : #0 EACH v v# END CALL CMDO_LPRI "
     "ELSE NOLINEFEED ? #1 : #0 v0 pic col CALL CMD_LPRI END",
     kImm},

    {"PACK", "[ [IN] area:area ] [( BACKUP value:backup=n | NOBACKUP )]",
     "area NOBACKUP ? .F. : backup CALL CMD_PACK", kArg},

    {"PARAMETERS", "{varname:p#}*30", "NOPARAMS CF EACH p p# END CALL CMD_PARAM", kArg},

    {"PRINT", PRINT_SYNTAX " [NOLINEFEED]",
     PRINT_VALUES "NOLINEFEED ? #1 : #0 EACH v v# END CALL CMD_PRIN", kArg},

    {"PRIVATE", DECLARE_SYNTAX, DECLARE_VALUES "CALL CMD_PRIVATE REPEAT", kArg},

    {"PUBLIC", DECLARE_SYNTAX, DECLARE_VALUES "CALL CMD_PUBLIC REPEAT", kArg},

    {"QUIT", "", "CALL CMD_QUIT", kArg},

    {"RECALL", RECORDS_SYNTAX, RECORDS_VALUES "CALL CMD_RECALL", kArg},

    {"REINDEX", "[IN area:a]", "a CALL CMD_REINDEX", kArg},

    {"RELEASE", "[( ALL [( LIKE word:pattern | EXCEPT word:pattern )] | {varname:v#}*35 )]",
     "CF ALL ? (LIKE ? \"L\" : EXCEPT ? \"E\" : \"A\") : \"\" pattern EACH v v# END "
     "CALL CMD_RELEASE",
     kArg},

    {"RENAME", "word:from=E [TO] word:to=E", "from to CALL CMD_RENAME", kArg},

    {"REPLACE",
     "{ field:f# WITH block:b#=E ; [,] }*40 %scope [FOR block:for] [WHILE block:while]",
     "IF ALL|NEXT|RECORD|REST|FOR|WHILE %scope(\"\") EACH f f# b# END while for CF "
     "CALL CMD_REPL_X ELSE EACH f f# b# END CF CALL CMD_REPL_S END",
     kArg},

    {"RESTORE", "FROM word:file=E [ADDITIVE] [PUBLIC]",
     "ADDITIVE ? #1 : #0 PUBLIC ? #1 : #0 file CALL CMD_RESTORE", kArg},

    {"RETURN", "[value:v]", "IF v v CALL KVN_RETURN END RET", kArg},

    {"RUN", "command:command=E", "command CALL CMD_RUN", kArg},

    {"SAVE", "[TO word:file=E] [ALL [( LIKE word:pattern | EXCEPT word:pattern )]]",
     "CF file LIKE ? \"L\" : EXCEPT ? \"E\" : \"A\" pattern CALL CMD_SAVE", kArg},

    {"SEEK", "value:key=E [IN area:area]", "key area CALL CMD_SEEK", kArg},

    {"SELECT", "area:area=E", "area CALL CMD_SELECT", kArg},
    // A page has no windows: SELECT WINDOW compiles to nothing.
    {"SELECT", "WINDOW var:window=E", "", kArg},

    {"SET", "ALTERNATE ( ON | OFF | word:v | TO [word:file] [ADDITIVE] )",
     "IF TO file ADDITIVE ? #1 : #0 CALL CMD_STALT ELSE ON ? .T. : OFF ? .F. : v #0 "
     "CALL CMD_SET END",
     kImm},
    NO_CODE("CARRY"),
    ON_OFF("CENTURY", "3"),
    {"SET", "COLOR TO [line:colour]", "colour CALL CMD_STCOR", kArg},
    {"SET", "COLOUR TO [word+:colour]", "colour CALL CMD_STCOR", kArg},
    ON_OFF("CONSOLE", "5"),
    {"SET", "CURRENCY ( ( LEFT | RIGHT ) | TO [text:symbol] )",
     "IF TO symbol CALL CMD_STCUR ELSE RIGHT ? .T. : .F. #6 CALL CMD_SET END", kImm},
    {"SET", "DATE [TO] word:format=E", "format CALL CMD_STDAT", kArg},
    {"SET", "DBTYPE TO [word:type]", "type \"\" \"\" CALL CMD_STDBTYPE", kArg},
    NO_CODE("DEBUG"),
    {"SET", "DECIMALS TO [number:n=n]", "n CALL CMD_STDEC", kImm},
    {"SET", "DEFAULT TO [line:directory]", "directory CALL CMD_STDEF", kArg},
    ON_OFF("DELETED", "10"),
    {"SET", "DELIMITERS ( ON | OFF | word:v | ( DEFAULT | TO [text:marks] ) )",
     "IF DEFAULT|TO marks CALL CMD_STDLM ELSE ON ? .T. : OFF ? .F. : v #11 CALL CMD_SET END",
     kImm},
    {"SET", "DELMARK TO [text:mark]", "mark CALL CMD_STDEL", kArg},
    {"SET", "DEVICE TO [( FILE word:file | PRINTER | SCREEN )]",
     "FILE ? \"F\" : PRINTER ? \"P\" : \"S\" file CALL CMD_STDEV", kArg},
    NO_CODE("ECHO"),
    {"SET", "EPOCH TO number:year=E", "year CALL CMD_STEPOCH", kImm},
    ON_OFF("EXACT", "14"),
    ON_OFF("EXCLUSIVE", "15"),
    {"SET", "FILTER TO [block:filter] [IN area:area]", "area filter CALL CMD_STFLTR", kArg},
    ON_OFF("FIXED", "16"),
    NO_CODE("HEADING"),
    {"SET", "HOURS TO [number:hours=n]", "hours CALL CMD_STHOR", kImm},
    {"SET",
     "INDEX TO [ADDITIVE] [IN area:area] "
     "[ {word:ix# [KEY block:key# [FOR block:for#] [UNIQUE:u#]]}*15 ]",
     "IF !ADDITIVE \"\" area CALL CMD_STIND END "
     "EACH ix ix# area u# ? #1 : #0 key# for# CALL CMD_STIND END",
     kArg},
    {"SET", "MARGIN TO [number:n=n]", "n CALL CMD_STMRG", kImm},
    {"SET", "MARK TO [text:mark]", "mark CALL CMD_STMRK", kArg},
    ON_OFF("NEAR", "21"),
    {"SET", "ORBLIB TO [word:name]", "name CALL CMD_STORBLIB", kArg},
    {"SET", "ORDER TO [TAG] [word:order] [IN area:area]", "order area CALL CMD_STORD", kArg},
    {"SET", "PATH TO [line:path]", "path CALL CMD_STPAT", kArg},
    {"SET", "PICTURE ( CHARACTER | DATE | LOGICAL | NUMERIC ) TO [text:picture]",
     "CHARACTER ? #1 : DATE ? #2 : LOGICAL ? #3 : #4 picture CALL CMD_STPIC", kArg},
    {"SET", "POINT TO [text:point]", "point CALL CMD_STPTO", kArg},
    {"SET", "PRECEDENCE [TO [( FIELDS | VARIABLES )]] [value:v=n]",
     "TO ? (VARIABLES ? .F. : .T.) : v CALL CMD_SETPRE", kArg},
    {"SET", "PRINTER ( ON | OFF | word:v | TO [word:name] )",
     "IF TO name CALL CMD_STPRN ELSE ON ? .T. : OFF ? .F. : v #22 CALL CMD_SET END", kImm},
    {"SET", "PROCEDURE TO {word:p#}*30", "EVENT3", kArg},
    {"SET", "RECBUFFER TO [number:n]", "", kArg},
    {"SET",
     "RELATION [TO] [ {block:key# INTO word:into#=E ; , [TO]}*10 ] [IN area:area] [ADDITIVE]",
     "CF area ADDITIVE ? #1 : #0 EACH key key# into# END CALL CMD_STREL", kArg},
    NO_CODE("SAFETY"),
    {"SET", "SEPARATOR TO [text:separator]", "separator CALL CMD_STSEP", kArg},
    ON_OFF("SOFTSEEK", "21"),
    NO_CODE("STATUS"),
    NO_CODE("STEP"),
    {"SET", "TOPCHARS TO var:v=E", "v CALL CMD_STTPC", kArg},
    ON_OFF("UNIQUE", "31"),
    {"SET", "VOID TO ( FALSE | NIL )", "FALSE ? #1 : #0 CALL CMD_STVOI", kArg},
    ON_OFF("WRAP", "24"),

    {"SKIP", "[number:n=n] [( ALIAS area:area | IN area:area )]", "n area CALL CMD_SKIP", kImm},

    {"SORT",
     "%scope [( ALIAS area:area | IN area:area )] "
     "ON { field:k#=E [( ( ASCENDING:a# | /A:a# ) | ( DESCENDING:d# | /D:d# ) )] "
     "[( IGNORECASE:c# | /C:c# )] }*10 [TO word:to] [FOR block:for] [WHILE block:while]",
     "CF while for %scope(\"\") area to "
     "EACH k k# d# ? .T. : .F. c# ? .T. : .F. END CALL CMD_SORT",
     kArg},

    {"STATIC", DECLARE_SYNTAX, DECLARE_VALUES "STATICS CALL CMD_STATIC REPEAT", kArg},

    {"STORE", "value:v=E TO {var:t#}*45", "CF v EACH t t# END CALL CMD_STORE", kArg},

    {"SUM", SUM_SYNTAX, SUM_VALUES "CALL CMD_SUM", kArg},

    {"TOTAL",
     "[ON block:on=E] [TO word:to=E] [IN word:in] %scope [FIELDS {field:f#}*20] "
     "[FOR block:for] [WHILE block:while]",
     "CF on while for in to %scope(\"A\") EACH f f# END CALL CMD_TOTAL", kArg},

    {"TYPE",
     "word:file=E [COLOR word+:c] [TO ( PRINT | FILE word:to ) [TO ( PRINT | FILE word:to )]]",
     "file c PRINT ? \"P\" : \"\" to CALL CMD_TYPE", kArg},

    {"UNLOCK", "[( ALL | ALIAS area:area | IN area:area )]",
     "ALL ? \"A\" : \"\" area CALL CMD_UNLOCK", kArg},

    {"UPDATE",
     "[ON block:on] [FROM area:from] [IN area:in] [RANDOM] "
     "[REPLACE {field:f# WITH block:b#=E}*15]",
     "CF on from in RANDOM ? #1 : #0 EACH f f# b# END CALL CMD_UPDATE", kArg},

    {"USE", "[IN area:area]", "\"\" area \"\" .F. .F. nil \"\" \"\" CALL CMD_USE", kArg},
    {"USE",
     "word:file=E [INDEX {word:ix# [KEY block:key# [FOR block:for#] [UNIQUE:u#]]}*15] "
     "[ALIAS word:alias] [NOUPDATE] [( EXCLUSIVE | SHARED )] [( IN area:area | NEW )] "
     "[SEMAPHORE number:semaphore=n] [ORDER word:order] [DBTYPE word:dbtype] [QUERY text:query]",
     "file NEW ? \"N\" : area alias NOUPDATE ? .T. : .F. "
     "EXCLUSIVE ? .T. : SHARED ? \"S\" : .F. semaphore dbtype query CALL CMD_USE "
     "EACH ix ix# area u# ? #1 : #0 key# for# CALL CMD_INDUSE END "
     "IF ORDER order area CALL CMD_STORD \"T\" area CALL CMD_GOTO END",
     kArg},

    {"ZAP", "", "CALL CMD_ZAP", kArg},

    // DISPLAY is LIST of the current record: without a scope clause it
    // passes no scope and an empty count, which the routine reads as the
    // current record when no condition is given either; ALL and REST pass
    // .T. for the count, so that only a missing clause leaves it empty.
    {"DISPLAY", LIST_SYNTAX,
     "CF while for c ALL ? \"A\" : NEXT ? \"N\" : RECORD ? \"E\" : REST ? \"R\" : \"\" "
     "ALL|REST ? .T. : sn" LIST_VALUES "CALL CMD_DISPLAY",
     kArg},
};

#undef PRINT_SYNTAX
#undef PRINT_VALUES
#undef FORMAT_SYNTAX
#undef FORMAT_VALUES
#undef SUM_SYNTAX
#undef SUM_VALUES
#undef RECORDS_SYNTAX
#undef RECORDS_VALUES
#undef LIST_SYNTAX
#undef LIST_VALUES
#undef DECLARE_SYNTAX
#undef DECLARE_VALUES
#undef ON_OFF
#undef NO_CODE

}  // namespace

// The rows are private to this file, and other code reaches them through this function. The count
// is worked out from the size of the array, so a new row is included without any number to keep in
// step. The pointer count is written without a test and must not be null.
const CommandRow* cmd_catalogue(int* count) {
  *count = int(sizeof(kRows) / sizeof(kRows[0]));
  // The array and its texts are constants that last for the whole run; the caller reads them in
  // place and frees nothing.
  return kRows;
}

}  // namespace compiler
