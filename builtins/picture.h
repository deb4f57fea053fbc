// Pictures: the parse of a picture text, the default pictures, and values written under a picture.
//
// A picture is an optional group of functions introduced by '@' and ended by
// a blank, then a template. `?`, LPRINT and TRANSFORM() all write a value
// through these routines; every number digit comes from the fixed-point rule.
#pragma once
#include <cstdint>

#include "base/string.h"

struct SetSettings;

// The value a picture is parsed for: it decides which function letters count
// and whether an empty number template gets the default one.
enum class PictureType { kNumber, kText, kLogical, kDate, kDateTime, kOther };

// The option bytes of one parse, 0 when the function is absent. Each byte
// serves one letter for numbers (and datetimes and other types) and another
// for texts and logicals; dates use only `e` and `k`.
struct PictureFlags {
  uint8_t e;      // E European separators (dates: British order) | & lower case
  uint8_t l;      // L leading zeros                              | T remove blanks
  uint8_t z;      // Z blank when zero                            | ! upper case
  uint8_t b;      // B left-justify                               | I centre
  uint8_t c;      // C " CR" after numbers that are not negative  | J right-justify
  uint8_t r;      // ( parentheses at the field edge              | R literal insertion
  uint8_t width;  // ) parentheses around the digits              | S<n> width, 0..80
  uint8_t x;      // X " DB" after negative numbers               | A (no effect)
  uint8_t p;      // $ currency symbol                            | P<c> pad character (no effect)
  uint8_t k;      // set for every number                         | K (no effect)
};

// Decimals mode of a parsed number picture.
inline constexpr int kPictureDefaultDecimals = -1;  // template built from SET DECIMALS
inline constexpr int kPictureGivenDecimals = 1;     // decimals come from the template

struct Picture {
  PictureFlags flags{};
  String templ;          // upper-cased, blanks after the function group skipped
  int decimalsMode = 0;  // 0 unless parsed for a number
};

// Parses a picture text for a value of the given type. The whole text is
// upper-cased with the code-page maps. An empty number template becomes
// "9999999999" followed, when SET DECIMALS is not 0, by "." and that many
// nines.
void picture_parse(const char* text, int length, PictureType type, const SetSettings& s, Picture& out);

// The number under the picture: separators and point from SET SEPARATOR and
// SET POINT (',' and '.' swapped under E), fill, sign, parentheses,
// currency, CR/DB and justification by the functions. A number whose integer
// part does not fit, and an infinity or not-a-number, shows '*' in every
// digit position.
void picture_number(double x, const Picture& p, const SetSettings& s, String& out);
// The text under the template and the text functions, then blank-padded or
// cut to the S width when one was given.
void picture_text(const char* bytes, int length, const Picture& p, String& out);
// "Y"/"N" when the template starts with 'Y'; else ".T."/".F.", in small
// letters when the template starts with '&' or the & function is set.
void picture_logical(bool value, const Picture& p, String& out);
// The date ("YYYYMMDD" or blanks) as DTOC writes it; under E in British
// order with '/' between the fields.
void picture_date(const char* date, const Picture& p, const SetSettings& s, String& out);
// The datetime as TTOC writes it; under E its date part as picture_date.
void picture_datetime(int32_t dayCode, int32_t seconds, const Picture& p, const SetSettings& s, String& out);

// The default pictures of SET PICTURE, by kind.
enum DefaultPictureKind : int {
  kDefaultPictureText = 1,
  kDefaultPictureDate = 2,
  kDefaultPictureLogical = 3,
  kDefaultPictureNumber = 4,
};
inline constexpr int kDefaultPictureCount = 4;
inline constexpr int kDefaultPictureMax = 50;

struct DefaultPictures {
  char text[kDefaultPictureCount][kDefaultPictureMax + 1];  // NUL-terminated
  int length[kDefaultPictureCount];
};

// The process-wide default pictures; empty at the start of every run.
DefaultPictures& default_pictures();
void default_pictures_reset(DefaultPictures& d);
// SET PICTURE: the text cut to the kind's limit (50, 5, 5, 50 characters);
// any other kind changes nothing.
void default_picture_set(DefaultPictures& d, int kind, const char* text, int length);
// The kind's text ("" for any other kind) and its first character (NUL when
// empty).
const char* default_picture_get(const DefaultPictures& d, int kind);
int default_picture_length(const DefaultPictures& d, int kind);
char default_picture_first(const DefaultPictures& d, int kind);
// The default picture that serves a value type: numbers the number picture,
// texts the text picture, logicals the logical picture, dates and datetimes
// the date picture; 0 (none) for other types.
int default_picture_kind(PictureType type);

// The picture an output applies: the given text when not empty, else the
// default picture of the value's type (none: the empty picture), parsed.
void picture_for(PictureType type, const char* given, int givenLength, const DefaultPictures& d,
                 const SetSettings& s, Picture& out);
