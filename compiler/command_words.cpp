// The command-word and clause-word tables.
#include "compiler/command_words.h"

#include <cstring>

namespace compiler {

namespace {

// Builds two constant keyword tables whose row index is the number of a word, so the position of a
// row is part of the contract with whoever uses these numbers. Each row pairs a word with its
// length, worked out by the helper here, and a null row ends each table. Command words are looked
// up through kw_match under its abbreviation rule, while clause words are also found by a scan
// that wants the full spelling.
constexpr KeywordEntry row(const char* word) {
  // The count is held in eight bits, so a word has to stay below 256 characters; "COMMIT" gives 6.
  uint8_t n = 0;
  while (word[n] != 0) ++n;
  return {word, n};
}

}  // namespace

constexpr KeywordEntry kCommandWordTable[kCommandWords + 1] = {
    row("??"),       row("APPEND"),  row("AVERAGE"), row("CANCEL"),  row("CLEAR"),
    row("CLOSE"),    row("COMMIT"),  row("CONTINUE"), row("COPY"),   row("COUNT"),
    row("CREATE"),   row("DECLARE"), row("DEFINE"),  row("DELETE"),  row("DIR"),
    row("EJECT"),    row("ERASE"),   row("EXECUTE"), row("FIND"),    row("GO"),
    row("GOTO"),     row("INDEX"),   row("JOIN"),    row("LIST"),    row("LOCAL"),
    row("LOCATE"),   row("LPRINT"),  row("PACK"),    row("PARAMETERS"), row("PRINT"),
    row("PRIVATE"),  row("PUBLIC"),  row("QUIT"),    row("RECALL"),  row("REINDEX"),
    row("RELEASE"),  row("RENAME"),  row("REPLACE"), row("RESTORE"), row("RETURN"),
    row("RUN"),      row("SAVE"),    row("SEEK"),    row("SELECT"),  row("SET"),
    row("SKIP"),     row("SORT"),    row("STATIC"),  row("STORE"),   row("SUM"),
    row("TOTAL"),    row("TYPE"),    row("UNLOCK"),  row("UPDATE"),  row("USE"),
    row("ZAP"),
    // Rows added after the language's own keep every number above.
    row("DISPLAY"),  {nullptr, 0},
};

// Numbered apart from the command words even where the spelling is shared: LOCAL is row 23 here
// but 24 among the commands.
constexpr KeywordEntry kClauseWordTable[kClauseWords + 1] = {
    row("BOLD"),       row("CENTER"),    row("COLOR"),     row("FONT"),       row("HEADING"),
    row("LINK"),       row("PICTURE"),   row("HTML"),      row("SIZE"),       row("BLANK"),
    row("IN"),         row("ALL"),       row("DELIMITED"), row("FIELDS"),     row("FOR"),
    row("FROM"),       row("NEXT"),      row("RECORD"),    row("REST"),       row("SDF"),
    row("WHILE"),      row("WITH"),      row("TO"),        row("LOCAL"),      row("MEMORY"),
    row("ALTERNATE"),  row("DATABASES"), row("FORMAT"),    row("INDEX"),      row("ALIAS"),
    row("PRIVATE"),    row("FILE"),      row("EXTENDED"),  row("STRUCTURE"),  row("DBTYPE"),
    row("DRIVER"),     row("BOTTOM"),    row("TOP"),       row("ON"),         row("TAG"),
    row("UNIQUE"),     row("OFF"),       row("PRINT"),     row("COLUMN"),     row("NOLINEFEED"),
    row("BACKUP"),     row("NOBACKUP"),  row("EXCEPT"),    row("LIKE"),       row("ADDITIVE"),
    row("PUBLIC"),     row("WINDOW"),    row("CARRY"),     row("CENTURY"),    row("COLOUR"),
    row("CONSOLE"),    row("CURRENCY"),  row("LEFT"),      row("RIGHT"),      row("DATE"),
    row("DEBUG"),      row("DECIMALS"),  row("DEFAULT"),   row("DELETED"),    row("DELIMITERS"),
    row("DELMARK"),    row("DEVICE"),    row("PRINTER"),   row("SCREEN"),     row("ECHO"),
    row("EPOCH"),      row("EXACT"),     row("EXCLUSIVE"), row("FILTER"),     row("FIXED"),
    row("HOURS"),      row("KEY"),       row("MARGIN"),    row("MARK"),       row("ORBLIB"),
    row("NEAR"),       row("ORDER"),     row("PATH"),      row("CHARACTER"),  row("LOGICAL"),
    row("NUMERIC"),    row("POINT"),     row("PRECEDENCE"), row("VARIABLES"), row("PROCEDURE"),
    row("RECBUFFER"),  row("INTO"),      row("RELATION"),  row("SAFETY"),     row("SEPARATOR"),
    row("SOFTSEEK"),   row("STATUS"),    row("STEP"),      row("TOPCHARS"),   row("FALSE"),
    row("NIL"),        row("VOID"),      row("WRAP"),      row("ASCENDING"),  row("DESCENDING"),
    row("IGNORECASE"), row("RANDOM"),    row("REPLACE"),   row("NEW"),        row("QUERY"),
    row("SEMAPHORE"),  row("SHARED"),    row("NOUPDATE"),  {nullptr, 0},
};
// Catches a count raised without a row to match: with kCommandWords at 58, row 57 would be the
// null one and the build would stop.
static_assert(kCommandWordTable[kCommandWords - 1].word != nullptr);
static_assert(kClauseWordTable[kClauseWords - 1].word != nullptr);

// Number 0 is a real command word, so a caller tests for kNoKeyword and not for zero.
uint8_t cmd_word(const char* name) { return kw_match(kCommandWordTable, name); }

int clause_word_row(const char* word) {
  // Stops short of the null row, which strcmp could not take. The comparison is exact and
  // case-sensitive: "FONT" gives 3, "FON" gives -1.
  for (int i = 0; i < kClauseWords; ++i)
    if (std::strcmp(kClauseWordTable[i].word, word) == 0) return i;
  return -1;
}

}  // namespace compiler
