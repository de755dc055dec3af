#include "devicedescription.h"

#include "scriptoutput.h"

#include <climits>
#include <dirent.h>
#include <sys/stat.h>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace devinfod {

namespace {

void writeLine(std::FILE *log, const std::string &text)
{
    const std::string line = text + '\n';
    std::fwrite(line.data(), 1, line.size(), log);
    std::fflush(log);
}

bool isRegularFile(const std::string &directory, const dirent *entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    // The file system does not say what the entry is: ask, without following links.
    struct stat info;
    const std::string path = directory + '/' + entry->d_name;
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string extensionOf(const std::string &name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

xmlDocPtr parseFragment(const std::string &directory, const std::string &name)
{
    const std::string extension = extensionOf(name);
    const std::string path = directory + '/' + name;
    if (extension == "xml")
        return xmlReadFile(path.c_str(), nullptr, 0);
    if (extension == "sh") {
        std::string output;
        if (!runScript(path, output) || output.size() > INT_MAX)
            return nullptr;
        return xmlReadMemory(output.data(), static_cast<int>(output.size()), nullptr, nullptr, 0);
    }
    return nullptr;
}

// Entities nest at most this deep in what is substituted (the parser has refused loops already).
constexpr int MaxEntityNesting = 40;

// The internal general entity `name` of the fragment, or null: external entities are never
// loaded and undeclared ones have nothing to put in.
xmlEntityPtr internalEntity(xmlDocPtr fragment, const xmlChar *name)
{
    const xmlEntityPtr entity = xmlGetDocEntity(fragment, name);
    return entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY ? entity : nullptr;
}

void substituteInElement(xmlNodePtr element, xmlDocPtr fragment, int nesting);

// Copies `list` (nodes of the fragment) into the description before `before`, putting the content
// of internal entities in place of their references and leaving out all other references.
void insertSubstituted(xmlNodePtr before, const xmlNode *list, xmlDocPtr fragment, int nesting)
{
    for (const xmlNode *node = list; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE) {
            const xmlEntityPtr entity = internalEntity(fragment, node->name);
            if (entity && nesting < MaxEntityNesting)
                insertSubstituted(before, entity->children, fragment, nesting + 1);
            continue;
        }
        const xmlNodePtr copy = xmlDocCopyNode(const_cast<xmlNode *>(node), before->doc, 1);
        if (!copy)
            continue;
        if (copy->type == XML_ELEMENT_NODE)
            substituteInElement(copy, fragment, nesting);
        if (!xmlAddPrevSibling(before, copy))
            xmlFreeNode(copy);
    }
}

// The copied elements still hold the fragment's entity references, which the description (it has
// no document type) cannot declare: put in what internal entities stand for, in attribute values
// and content, and drop references to external or undeclared entities.
void substituteInElement(xmlNodePtr element, xmlDocPtr fragment, int nesting)
{
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        bool referenced = false;
        for (xmlNodePtr part = attribute->children; part; part = part->next)
            referenced = referenced || part->type == XML_ENTITY_REF_NODE;
        if (!referenced)
            continue;
        // The value with internal entities expanded; an entity without content (external or
        // undeclared) adds nothing.
        xmlChar *value = xmlNodeListGetString(fragment, attribute->children, 1);
        xmlFreeNodeList(attribute->children);
        attribute->children = attribute->last = nullptr;
        if (const xmlNodePtr text = xmlNewDocText(element->doc, value ? value : BAD_CAST "")) {
            text->parent = reinterpret_cast<xmlNodePtr>(attribute);
            attribute->children = attribute->last = text;
        }
        xmlFree(value);
    }
    for (xmlNodePtr child = element->children; child;) {
        const xmlNodePtr next = child->next;
        if (child->type == XML_ENTITY_REF_NODE) {
            const xmlEntityPtr entity = internalEntity(fragment, child->name);
            if (entity && nesting < MaxEntityNesting)
                insertSubstituted(child, entity->children, fragment, nesting + 1);
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            substituteInElement(child, fragment, nesting);
        }
        child = next;
    }
}

void addFragment(xmlDocPtr document, xmlNodePtr device, const std::string &name, xmlDocPtr fragment)
{
    xmlAddChild(device, xmlNewDocComment(document, reinterpret_cast<const xmlChar *>(
                                                       fragmentComment(name).c_str())));
    const xmlNodePtr root = xmlDocGetRootElement(fragment);
    for (xmlNodePtr child = root ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (const xmlNodePtr copy = xmlCopyNode(child, 1)) {
            substituteInElement(copy, fragment, 0);
            if (!xmlAddChild(device, copy))
                xmlFreeNode(copy);
        }
    }
}

// Length of the UTF-8 sequence at `s` that encodes an XML 1.0 character, or 0.
size_t xmlCharLength(const unsigned char *s, size_t left)
{
    unsigned int c;
    size_t length;
    if (s[0] < 0x80) {
        c = s[0];
        length = 1;
    } else if ((s[0] & 0xE0) == 0xC0) {
        c = s[0] & 0x1F;
        length = 2;
    } else if ((s[0] & 0xF0) == 0xE0) {
        c = s[0] & 0x0F;
        length = 3;
    } else if ((s[0] & 0xF8) == 0xF0) {
        c = s[0] & 0x07;
        length = 4;
    } else {
        return 0;
    }
    if (length > left)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    static const unsigned int smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length])
        return 0; // overlong
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                         || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return allowed ? length : 0;
}

} // namespace

std::string fragmentComment(const std::string &fileName)
{
    std::string text;
    const auto *bytes = reinterpret_cast<const unsigned char *>(fileName.data());
    for (size_t i = 0; i < fileName.size();) {
        const size_t length = xmlCharLength(bytes + i, fileName.size() - i);
        if (length == 0) {
            text += '?';
            ++i;
            continue;
        }
        if (bytes[i] == '-' && !text.empty() && text.back() == '-')
            text += ' ';
        text.append(fileName, i, length);
        i += length;
    }
    if (!text.empty() && text.back() == '-')
        text += ' ';
    return text;
}

Description buildDescription(const std::string &directory, std::FILE *log)
{
    Description description;

    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    xmlNodePtr device = nullptr;
    if (document) {
        device = xmlNewNode(nullptr, reinterpret_cast<const xmlChar *>("device"));
        if (device) {
            xmlDocSetRootElement(document, device);
        } else {
            xmlFreeDoc(document);
            document = nullptr;
        }
    }

    writeLine(log, "Connection");
    if (DIR *dir = opendir(directory.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            if (!isRegularFile(directory, entry))
                continue;
            const std::string name = entry->d_name;
            writeLine(log, "\tParse " + name);
            if (!document) {
                writeLine(log, "ERROR");
                continue;
            }
            if (xmlDocPtr fragment = parseFragment(directory, name)) {
                addFragment(document, device, name, fragment);
                xmlFreeDoc(fragment);
            }
        }
        closedir(dir);
    }

    if (!document)
        return description;
    xmlChar *text = nullptr;
    int size = 0;
    xmlDocDumpFormatMemory(document, &text, &size, 1);
    if (text) {
        description.xml.assign(reinterpret_cast<const char *>(text), static_cast<size_t>(size));
        description.created = true;
        xmlFree(text);
    }
    xmlFreeDoc(document);
    return description;
}

} // namespace devinfod
