/*
 * Builds a readable text for nested collections. descriptionWithLocale and element call each
 * other, so a collection inside another is written out in full, without deeper indentation.
 */
#include "kit/CollectionLog.h"

namespace vq {

namespace {

std::string element(const platform::Value& value)
{
    if (value.isText())
        return value.asText();
    if (value.isArray() || value.isDictionary())
        return descriptionWithLocale(value);
    return value.description();
}

// Every element is followed by a comma, so the last comma in the finished text is the surplus one,
// even when elements contain commas: "[\n1,\n]" becomes "[\n1\n]".
std::string withoutLastComma(std::string text)
{
    if (const auto comma = text.rfind(','); comma != std::string::npos)
        text.erase(comma, 1);
    return text;
}

}

std::string descriptionWithLocale(const platform::Value& value)
{
    if (value.isDictionary()) {
        std::string text = "{\n";
        for (const auto& [key, member] : value.asDictionary())
            text += "\t" + key + " = " + element(member) + ",\n";
        if (value.size() == 0)
            return text + "}";
        return withoutLastComma(text + "}");
    }
    if (value.isArray()) {
        std::string text = "[\n";
        for (const auto& member : value.asArray())
            text += element(member) + ",\n";
        if (value.size() == 0)
            return text + "]";
        return withoutLastComma(text + "]");
    }
    return value.description();
}

}
