// Text for the XML and CSV the results write: XML character data and attribute values with the
// five markup characters as entities and 8-bit characters in their UTF-8 form (the documents
// carry no declaration, so they are read as UTF-8), and CSV fields quoted when they hold a
// delimiter, a quote or a line break.
#pragma once

#include "ferrulix_export.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <locale>
#include <ostream>
#include <string>

namespace xmltext {

// "&" "<" ">" "'" '"' become entities; bytes 0x80 to 0xFF become their two-byte UTF-8 form;
// control characters that XML cannot hold (below 0x20 except tab, line feed and carriage
// return) become "?".
FERRULIX_EXPORT std::string Escape(const std::string& text);

// A CSV field: as it stands, or in double quotes with inner quotes doubled when it holds a
// comma, a quote, a line feed or a carriage return.
FERRULIX_EXPORT std::string CsvField(const std::string& text);

// "true" or "false".
inline const char* Bool(bool value) { return value ? "true" : "false"; }

// A number with a fixed count of decimals ("%.*f"), whole however long it is (1e300 has 301
// digits before the point).
inline std::string Fixed(double value, int decimals)
{
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (length < 0)
        return std::string();
    std::string text(size_t(length), '\0');
    std::snprintf(&text[0], text.size() + 1, "%.*f", decimals, value);
    return text;
}

// One child line: indent, start tag, value, end tag, line feed.
template <class T>
void Child(std::ostream& out, const char* indent, const char* tag, const T& value)
{
    out << indent << '<' << tag << '>' << value << "</" << tag << ">\n";
}

// The same for a double. A stream in its default form (no flags but decimal, precision 6, no
// width, the classic locale) writes it as "%.6g" does in the C locale, as std::to_chars writes it:
// the line is then made at once and written in one piece (a report holds thousands of numbers,
// each a dozen formatted insertions otherwise). A stream in any other form writes it itself.
inline void Child(std::ostream& out, const char* indent, const char* tag, double value)
{
    const size_t indentLength = std::strlen(indent), tagLength = std::strlen(tag);
    char line[256];
    const size_t number = 32; // "-1.23457e+308" and "-nan" with room to spare
    if (indentLength + 2 * tagLength + 5 + number <= sizeof line &&
        out.flags() == (std::ios_base::dec | std::ios_base::skipws) && out.precision() == 6 && out.width() == 0 &&
        out.getloc() == std::locale::classic()) {
        char* at = line;
        std::memcpy(at, indent, indentLength);
        at += indentLength;
        *at++ = '<';
        std::memcpy(at, tag, tagLength);
        at += tagLength;
        *at++ = '>';
        const std::to_chars_result made = std::to_chars(at, at + number, value, std::chars_format::general, 6);
        if (made.ec == std::errc()) {
            at = made.ptr;
            *at++ = '<';
            *at++ = '/';
            std::memcpy(at, tag, tagLength);
            at += tagLength;
            *at++ = '>';
            *at++ = '\n';
            out.write(line, std::streamsize(at - line));
            return;
        }
    }
    out << indent << '<' << tag << '>' << value << "</" << tag << ">\n";
}

} // namespace xmltext
