#ifndef DEVICEDESCRIPTION_H
#define DEVICEDESCRIPTION_H

#include <cstdio>
#include <string>

namespace devinfod {

// Where the description fragments live (an instrument path: resolve it against the root).
constexpr const char *FragmentDirectory = "/etc/vexdeviced.d";

struct Description
{
    // False when the document could not be made at all (the XML library ran out of memory).
    bool created = false;
    // The formatted document: XML declaration, then the `device` element.
    std::string xml;
};

// Assembles the description from the fragments in `directory` (a real path), anew on every call:
// for every regular file "*.xml" (parsed) or "*.sh" (run with sh, its output parsed) that is
// well-formed, a comment with the file name and copies of the element children of its root.
// Fragments come in the order of the directory listing. Diagnostic lines go to `log`.
Description buildDescription(const std::string &directory, std::FILE *log);

// The text of the comment that names a fragment: the file name, except that what an XML comment
// cannot hold ("--", a final '-', bytes that are no XML character) is made harmless.
std::string fragmentComment(const std::string &fileName);

} // namespace devinfod

#endif
