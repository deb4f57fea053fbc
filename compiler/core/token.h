// Token classes and subclasses that the lexer hands to its callers.
//
// Single-character tokens ( ) , ] } { : | \ @ ? ! . ; [ & are their own class
// with subclass 0; the constants below name the others.
#pragma once
#include <cstdint>

constexpr uint8_t kTokLineEnd = 10;
constexpr uint8_t kTokEnd = 26;         // end of the source
constexpr uint8_t kTokName = 'I';       // subclass: keyword number or a kName* value
constexpr uint8_t kTokNumber = 'N';
constexpr uint8_t kTokString = 'S';     // "..." '...' [...] and raw text, with delimiters
constexpr uint8_t kTokBlockText = 's';  // {{ ... }}; value: line ends inside
constexpr uint8_t kTokAlias = 'a';      // ->
constexpr uint8_t kTokComment = 'r';    // && or //: the rest of the line is a comment
constexpr uint8_t kTokNot = '!';        // ! NOT .NOT.
constexpr uint8_t kTokRegionOpen = 190;   // ;;
constexpr uint8_t kTokRegionClose = 191;  // ;.
constexpr uint8_t kTokNull = 195;         // .NULL.
constexpr uint8_t kTokAdd = 200;          // + -: subclass the character
constexpr uint8_t kTokMul = 210;          // * / % ^ **: subclass the character, '^' for **
constexpr uint8_t kTokCompare = 220;      // subclass '=' '#' '<' '>' 'g' 'l' 'e' '$'
constexpr uint8_t kTokLogic = 230;        // subclass '1' AND, '0' OR
constexpr uint8_t kTokIncDec = 235;       // subclass 236 ++, 237 --
constexpr uint8_t kTokLogical = 240;      // .T. .F.: subclass 'T' or 'F'
constexpr uint8_t kTokCompound = 245;     // subclass 246 to 253 for += -= *= /= %= ^= := |=
constexpr uint8_t kTokError = 255;        // after a lexer error

// Subclasses of name tokens that are no keyword.
constexpr uint8_t kNameCall = 253;   // followed by "("
constexpr uint8_t kNameIndex = 254;  // followed by "["
constexpr uint8_t kNamePlain = 255;

// Subclasses of ++ and --.
constexpr uint8_t kSubIncrement = 236;
constexpr uint8_t kSubDecrement = 237;

// Lexer error codes handed to the error callback.
constexpr int kLexBadCharacter = 1;
constexpr int kLexLineEndInString = 6;
constexpr int kLexEndInString = 7;
