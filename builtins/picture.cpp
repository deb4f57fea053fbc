// Pictures: parsing picture texts and writing numbers, texts, logicals and dates under them.
#include "builtins/picture.h"

#include <cstring>

#include "base/text.h"
#include "vm/date_time_text.h"
#include "vm/fixed_point.h"
#include "vm/set_settings.h"

namespace {

// Which letters a function group takes: dates, texts and logicals, or
// numbers with datetimes and every other type.
enum class LetterFamily { kNumber, kText, kDate };

// One row of the letter table. The pointer to member names the byte to set, so a single loop
// serves every family, and one byte can answer to different letters: 'Z' for numbers and '!' for
// texts both set z.
struct FunctionLetter {
  LetterFamily family;
  char letter;
  uint8_t PictureFlags::*option;
};

// P and S of texts, which carry a value, are read apart.
constexpr FunctionLetter kFunctionLetters[] = {
    {LetterFamily::kNumber, 'E', &PictureFlags::e}, {LetterFamily::kNumber, 'L', &PictureFlags::l},
    {LetterFamily::kNumber, 'Z', &PictureFlags::z}, {LetterFamily::kNumber, 'B', &PictureFlags::b},
    {LetterFamily::kNumber, 'C', &PictureFlags::c}, {LetterFamily::kNumber, '(', &PictureFlags::r},
    {LetterFamily::kNumber, ')', &PictureFlags::width}, {LetterFamily::kNumber, 'X', &PictureFlags::x},
    {LetterFamily::kNumber, '$', &PictureFlags::p},
    {LetterFamily::kText, '&', &PictureFlags::e},   {LetterFamily::kText, 'T', &PictureFlags::l},
    {LetterFamily::kText, '!', &PictureFlags::z},   {LetterFamily::kText, 'I', &PictureFlags::b},
    {LetterFamily::kText, 'J', &PictureFlags::c},   {LetterFamily::kText, 'R', &PictureFlags::r},
    {LetterFamily::kText, 'A', &PictureFlags::x},   {LetterFamily::kText, 'K', &PictureFlags::k},
    {LetterFamily::kDate, 'E', &PictureFlags::e},   {LetterFamily::kDate, 'K', &PictureFlags::k},
};

// The cap must stay within a uint8_t, since the S width is stored in PictureFlags::width.
constexpr int kMaxTextWidth = 80;
constexpr int kIntegerNines = 10;

LetterFamily letter_family(PictureType type) {
  switch (type) {
    case PictureType::kDate: return LetterFamily::kDate;
    case PictureType::kText:
    case PictureType::kLogical: return LetterFamily::kText;
    // Datetimes land here too, which is how an 'E' in their picture sets the e that
    // picture_datetime reads.
    default: return LetterFamily::kNumber;
  }
}

// Sets the option of the letter in its family; other letters are skipped.
void set_letter(LetterFamily family, char c, PictureFlags& flags) {
  for (const FunctionLetter& f : kFunctionLetters)
    if (f.family == family && f.letter == c) flags.*f.option = 1;
}

// Reads the function group from text[i], which follows the '@'; returns the
// index of the blank (or the end) that closes it.
int read_functions(const char* text, int length, int i, PictureType type, PictureFlags& flags) {
  const LetterFamily family = letter_family(type);
  while (i < length && text[i] != ' ') {
    char c = text[i++];
    if (family == LetterFamily::kText && c == 'P') {
      // P takes the next character whatever it is, so in "@P!" the '!' is the pad character and
      // does not ask for upper case. At a blank or the end there is none to take, and '*' is
      // stored.
      if (i < length && text[i] != ' ') {
        flags.p = static_cast<uint8_t>(text[i++]);
        flags.k = 1;
      } else {
        flags.p = '*';
      }
    } else if (family == LetterFamily::kText && c == 'S') {
      int width = 0;
      while (i < length && text[i] >= '0' && text[i] <= '9') {
        // The value stops growing once it passes 80, so a long run of digits cannot overflow, yet
        // all of them are consumed. S12345 reaches 123, stays there, and is stored as 80.
        if (width <= kMaxTextWidth) width = width * 10 + (text[i] - '0');
        ++i;
      }
      flags.width = static_cast<uint8_t>(width < kMaxTextWidth ? width : kMaxTextWidth);
    } else {
      set_letter(family, c, flags);
    }
  }
  return i;
}

// With two decimals set this gives "9999999999.99"; with none, the ten nines and no point.
void default_number_template(const SetSettings& s, String& templ) {
  templ.Clear();
  for (int i = 0; i < kIntegerNines; ++i) templ.Append('9');
  if (s.Decimals() > 0) {
    templ.Append('.');
    for (int i = 0; i < s.Decimals(); ++i) templ.Append('9');
  }
}

bool is_number_type(PictureType type) { return type == PictureType::kNumber; }

// '*' in every position of the number's field but the separators and the
// point (which, when there is one, stands at integerEnd).
void fill_asterisks(char* field, const char* templ, int integerEnd, int length) {
  // The template is tested rather than the field, whose separators may already be another
  // character. "9,999.99" gives "*,***.**". Without a point integerEnd equals length, so no
  // position is spared for one.
  for (int i = 0; i < length; ++i) {
    bool separator = i < integerEnd && templ[i] == ',';
    if (!separator && i != integerEnd) field[i] = '*';
  }
}

// True when the number's text holds only zeros and the point.
bool only_zeros(const char* number, int length) {
  for (int i = 0; i < length; ++i)
    if (number[i] != '0' && number[i] != '.') return false;
  return true;
}

// Writes the number's integer part, sign included, into the field's integer
// positions from the right, and the fill into every position left of it. A
// separator stays while digits remain, unless the sign is the next to place.
// False when the integer part does not fit; *signAt is where '-' went.
bool place_integer(char* field, const char* templ, int integerEnd, const char* number, int integerLength,
                   char fill, int* signAt) {
  // Under "9,999", "123" gives "  123": the digits run out before the comma, which becomes fill.
  // "-123" gives " -123", the sign taking the comma's place instead of standing left of a
  // separator.
  int next = integerLength - 1;
  for (int i = integerEnd - 1; i >= 0; --i) {
    if (next < 0) {
      field[i] = fill;
      continue;
    }
    char c = number[next];
    // Skipping keeps the separator already in the field and does not use up a digit.
    if (templ[i] == ',' && c != '-') continue;
    field[i] = c;
    if (c == '-') *signAt = i;
    --next;
  }
  // Characters still unplaced mean the number is too wide. The sign counts as one, so "-123" fails
  // under "999".
  return next < 0;
}

// The sign, parentheses, currency, CR/DB and left-justification around a
// filled field.
void finish_number(String& fieldText, int signAt, char fill, bool negative, const PictureFlags& f,
                   const SetSettings& s, String& out) {
  char* field = fieldText.SetLength(fieldText.Length());
  int start = 0;
  bool closeParen = false;
  // The sign is the leftmost character placed, so position 0 holds either the sign or fill and can
  // be overwritten without losing a digit. L comes first because zeros would otherwise precede the
  // sign: "0-5" becomes "-05".
  if (negative && signAt >= 0) {
    if (f.l) {
      field[signAt] = fill;
      field[0] = '-';
      signAt = 0;
    }
    if (f.r) {
      field[signAt] = fill;
      field[0] = '(';
      signAt = -1;
      closeParen = true;
    } else if (f.width) {
      // The parenthesis replaces the sign and the fill before it is cut off, so "  -12" gives
      // "(12)", where the field-edge form gives "(  12)".
      field[signAt] = '(';
      start = signAt;
      signAt = -1;
      closeParen = true;
    }
    // Parentheses have already set signAt to -1, so only a sign still standing is blanked. The "
    // DB" below depends on negative alone and is added in both cases.
    if (f.x && signAt >= 0) field[signAt] = fill;
  }
  String result;
  bool currencyLeft = f.p && !s.IsOn(kSetCurrencyRight);
  if (currencyLeft) {
    result.Append(s.currency);
    result.Append(' ');
  }
  result.Append(field + start, fieldText.Length() - start);
  if (closeParen) result.Append(')');
  if (f.p && !currencyLeft) {
    result.Append(' ');
    result.Append(s.currency);
  }
  if (f.x && negative) result.Append(" DB");
  if (f.c && !negative) result.Append(" CR");
  int first = 0;
  // Trimming comes last, so blanks behind a nonblank currency text on the left stay. The result
  // gets shorter; nothing is padded on the right.
  if (f.b)
    while (first < result.Length() && result.CharAt(first) == ' ') ++first;
  out = result.Mid(first, result.Length() - first);
}

}  // namespace

// Flags, mode and template are all overwritten, so a Picture can be parsed into again. " @E
// 999.99" sets e and leaves the template "999.99"; a text without '@' is all template.
void picture_parse(const char* text, int length, PictureType type, const SetSettings& s, Picture& out) {
  String upper(text, length);
  char* u = upper.SetLength(length);
  mem_upper(u, length);
  out.flags = PictureFlags{};
  out.decimalsMode = 0;
  int i = 0;
  while (i < length && u[i] == ' ') ++i;
  if (i < length && u[i] == '@') i = read_functions(u, length, i + 1, type, out.flags);
  while (i < length && u[i] == ' ') ++i;
  out.templ = String(u + i, length - i);
  if (is_number_type(type)) {
    out.flags.k = 1;
    out.decimalsMode = kPictureGivenDecimals;
    if (out.templ.IsEmpty()) {
      default_number_template(s, out.templ);
      out.decimalsMode = kPictureDefaultDecimals;
    }
  }
}

void picture_number(double x, const Picture& p, const SetSettings& s, String& out) {
  const char* templ = p.templ.Text();
  const int length = p.templ.Length();
  const int pointAt = p.templ.Find('.');
  // The template always marks its point with '.' and its separators with ',', whatever the
  // settings say. "999.99" gives integerEnd 3 and decimals 2.
  const int integerEnd = pointAt < 0 ? length : pointAt;
  const int decimals = pointAt < 0 ? 0 : length - pointAt - 1;
  const char pointChar = p.flags.e ? ',' : s.point;
  const char separatorChar = p.flags.e ? '.' : s.separator;
  // L wins over a leading '$' or '*'. Without it, 5 under "$999" gives "$$$5".
  const char fill = p.flags.l ? '0' : (length > 0 && (templ[0] == '$' || templ[0] == '*')) ? templ[0] : ' ';

  // The field: a copy of the template with its separators and point set.
  String fieldText;
  char* field = fieldText.SetLength(length);
  for (int i = 0; i < length; ++i) {
    char c = templ[i];
    if (i < integerEnd && c == ',') c = separatorChar;
    if (i == pointAt) c = pointChar;
    field[i] = c;
  }

  // Template positions beyond the cap are filled with '0' in the decimals loop below.
  const int converted = decimals < kFixedMaxDecimals ? decimals : kFixedMaxDecimals;
  FixedDigits fd = fixed_digits(x, converted);
  if (!fd.finite) {
    fill_asterisks(field, templ, integerEnd, length);
    out = fieldText;
    return;
  }
  char number[kFixedTextSize];
  // The text is made with '.' whatever point is displayed, because the scan below and only_zeros
  // look for that character.
  int numberLength = fixed_text(fd, converted, '.', number);
  int integerLength = 0;
  while (integerLength < numberLength && number[integerLength] != '.') ++integerLength;

  // The test sees the rounded digits, so 0.004 under "9.99" counts as zero. The blanks replace the
  // whole output, without currency or CR.
  if (p.flags.z && only_zeros(number, numberLength)) {
    out.Clear();
    for (int i = 0; i < length; ++i) out.Append(' ');
    return;
  }
  for (int k = 0; k < decimals; ++k) {
    int from = integerLength + 1 + k;
    field[pointAt + 1 + k] = from < numberLength ? number[from] : '0';
  }
  int signAt = -1;
  // An overflow skips finish_number, so asterisks carry no currency, parentheses or suffix.
  if (!place_integer(field, templ, integerEnd, number, integerLength, fill, &signAt)) {
    fill_asterisks(field, templ, integerEnd, length);
    out = fieldText;
    return;
  }
  finish_number(fieldText, signAt, fill, fd.negative, p.flags, s, out);
}

void picture_text(const char* bytes, int length, const Picture& p, String& out) {
  String result;
  const char* templ = p.templ.Text();
  const int templLength = p.templ.Length();
  if (templLength == 0) {
    result = String(bytes, length);
  } else {
    int next = 0;
    for (int i = 0; i < templLength; ++i) {
      char t = templ[i];
      // strchr also matches the terminating NUL, hence the second test.
      bool copies = std::strchr("!&9#ANXLY", t) != nullptr && t != 0;
      // A literal under R uses up no input: "1234" under "99/99" gives "12/34". Without R it
      // replaces a character, giving "12/4".
      if (!copies && p.flags.r) {
        result.Append(t);
        continue;
      }
      // The template stops when the text runs out, and text beyond the template is dropped.
      if (next >= length) break;
      char c = bytes[next++];
      if (t == '!') c = char_upper(c);
      else if (t == '&') c = char_lower(c);
      else if (!copies) c = t;
      result.Append(c);
    }
  }

  int n = result.Length();
  char* r = result.SetLength(n);
  if (p.flags.l) {
    int kept = 0;
    for (int i = 0; i < n; ++i)
      if (r[i] != ' ') r[kept++] = r[i];
    // Removed blanks reappear at the end, so the length holds: "a b" becomes "ab ".
    std::memset(r + kept, ' ', n - kept);
  }
  if (p.flags.z) mem_upper(r, n);
  // Running after the upper-casing, lower case wins when both functions are set.
  if (p.flags.e) mem_lower(r, n);
  if (p.flags.b || p.flags.c) {
    int lead = 0;
    while (lead < n && r[lead] == ' ') ++lead;
    // Bounding by n - lead keeps an all-blank text from being counted twice; it is all lead and
    // body is 0.
    int trail = 0;
    while (trail < n - lead && r[n - 1 - trail] == ' ') ++trail;
    int body = n - lead - trail;
    if (p.flags.b) {
      // Centre: the blanks shared out, the odd one to the right.
      int left = (lead + trail) / 2;
      std::memmove(r + left, r + lead, body);
      std::memset(r, ' ', left);
      std::memset(r + left + body, ' ', n - left - body);
      // The new margins are kept for J, which may follow and then decides the position.
      lead = left;
      trail = n - left - body;
    }
    if (p.flags.c) {
      // The body moves before the blanks are written, which would otherwise overwrite it; memmove
      // allows the ranges to overlap.
      std::memmove(r + lead + trail, r + lead, body);
      std::memset(r + lead, ' ', trail);
    }
  }
  // Width comes last, so centring and right-justifying work within the text's own length: "ab"
  // under "@IS5" gives "ab   ". S0 is the same as no S.
  if (p.flags.width) {
    int width = p.flags.width;
    if (n > width) {
      result = result.Left(width);
    } else {
      while (result.Length() < width) result.Append(' ');
    }
  }
  out = result;
}

void picture_logical(bool value, const Picture& p, String& out) {
  char first = p.templ.CharAt(0);
  // 'Y' is tested first, so the & function does not make its answer small.
  if (first == 'Y') {
    out = value ? "Y" : "N";
    return;
  }
  bool small = first == '&' || p.flags.e;
  if (value)
    out = small ? ".t." : ".T.";
  else
    out = small ? ".f." : ".F.";
}

void picture_date(const char* date, const Picture& p, const SetSettings& s, String& out) {
  char text[kDateTextSize];
  // E overrides the date order and delimiter of the settings but still follows their century
  // setting.
  int n = p.flags.e ? date_dtoc(date, kDateBritish, s.Century(), '/', text) : date_dtoc(date, s, text);
  out = String(text, n);
}

void picture_datetime(int32_t dayCode, int32_t seconds, const Picture& p, const SetSettings& s, String& out) {
  datetime_ttoc(dayCode, seconds, s, p.flags.e != 0, out);
}

namespace {

// Indexed by kind - 1. No limit may exceed kDefaultPictureMax, or default_picture_set would write
// past its row.
constexpr int kDefaultPictureLimit[kDefaultPictureCount] = {50, 5, 5, 50};

bool valid_kind(int kind) { return kind >= 1 && kind <= kDefaultPictureCount; }

}  // namespace

DefaultPictures& default_pictures() {
  // Built on the first call, so it is ready even for the reference the picture writer binds during
  // static initialization. The object stays at one address; changes must be made in place.
  static DefaultPictures pictures = [] {
    DefaultPictures d;
    default_pictures_reset(d);
    return d;
  }();
  return pictures;
}

void default_pictures_reset(DefaultPictures& d) {
  std::memset(d.text, 0, sizeof d.text);
  std::memset(d.length, 0, sizeof d.length);
}

void default_picture_set(DefaultPictures& d, int kind, const char* text, int length) {
  if (!valid_kind(kind)) return;
  int limit = kDefaultPictureLimit[kind - 1];
  // A negative length counts as 0, which clears the kind's picture.
  int n = length < 0 ? 0 : length < limit ? length : limit;
  std::memcpy(d.text[kind - 1], text, n);
  d.text[kind - 1][n] = 0;
  d.length[kind - 1] = n;
}

const char* default_picture_get(const DefaultPictures& d, int kind) {
  return valid_kind(kind) ? d.text[kind - 1] : "";
}

int default_picture_length(const DefaultPictures& d, int kind) {
  return valid_kind(kind) ? d.length[kind - 1] : 0;
}

char default_picture_first(const DefaultPictures& d, int kind) {
  // Going through the length also rejects a bad kind before the array is indexed.
  return default_picture_length(d, kind) > 0 ? d.text[kind - 1][0] : 0;
}

int default_picture_kind(PictureType type) {
  switch (type) {
    case PictureType::kNumber: return kDefaultPictureNumber;
    case PictureType::kText: return kDefaultPictureText;
    case PictureType::kLogical: return kDefaultPictureLogical;
    case PictureType::kDate:
    case PictureType::kDateTime: return kDefaultPictureDate;
    case PictureType::kOther: return 0;
  }
  return 0;
}

void picture_for(PictureType type, const char* given, int givenLength, const DefaultPictures& d,
                 const SetSettings& s, Picture& out) {
  // A picture of blanks alone counts as given, so the default is not consulted.
  if (givenLength > 0) {
    picture_parse(given, givenLength, type, s, out);
    return;
  }
  // Kind 0 yields an empty text of length 0, hence an empty picture. Parsing at each call lets the
  // default number template follow the current decimals setting.
  int kind = default_picture_kind(type);
  picture_parse(default_picture_get(d, kind), default_picture_length(d, kind), type, s, out);
}
