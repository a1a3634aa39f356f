// printable.h - a name or a character as a one-line message can show it.
//
//   printable(text)   text with every character that would break the line or steer the
//                     terminal written as its code instead
#pragma once
#include <string>

// UTF-8 text as it is shown inside a message: the characters it can show stay as they are;
// the control characters (U+0000 to U+001F, U+007F to U+009F) and the line and paragraph
// separators (U+2028, U+2029) become "<U+000A>", and a byte that is not part of a UTF-8
// character becomes "<0xFF>". The result holds no control character and no line break.
std::string printable(const char *text);
