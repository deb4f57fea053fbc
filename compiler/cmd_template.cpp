// The parsed catalogue: read once, looked up by command word.
#include "compiler/cmd_template.h"

#include "compiler/command_words.h"

namespace compiler {

namespace {

struct Parsed {
  std::vector<TplRecord> records;
  std::vector<std::string> faults;
  int first[kCommandWords] = {};
  int count[kCommandWords] = {};
};

const Parsed& parsed() {
  static const Parsed p = [] {
    Parsed out;
    int rows = 0;
    const CommandRow* table = cmd_catalogue(&rows);
    for (int i = 0; i < rows; ++i) {
      TplRecord record;
      std::string error;
      if (!tpl_parse(table[i], &record, &error)) {
        out.faults.push_back(std::string(table[i].command) + " " + table[i].syntax + ": " + error);
        continue;
      }
      int c = record.command;
      if (out.count[c] == 0) out.first[c] = int(out.records.size());
      else if (out.first[c] + out.count[c] != int(out.records.size()))
        out.faults.push_back(std::string(table[i].command) + ": variants not next to each other");
      ++out.count[c];
      out.records.push_back(std::move(record));
    }
    return out;
  }();
  return p;
}

}  // namespace

const std::vector<TplRecord>& tpl_records() { return parsed().records; }
const std::vector<std::string>& tpl_faults() { return parsed().faults; }

void tpl_variants(uint8_t command, int* first, int* count) {
  *first = 0;
  *count = 0;
  if (command >= kCommandWords) return;
  *first = parsed().first[command];
  *count = parsed().count[command];
}

}  // namespace compiler
