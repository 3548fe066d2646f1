/*
 * Turns JSON values into binary property lists and back with libplist. Two recursive walks do the
 * work, toPlist for writing and fromPlist for reading, and a value that cannot be converted at any
 * level fails the whole object, so callers do not get a partial result. Reading first checks the
 * header, size, nesting and texts of the raw bytes, and only then lets the library parse them.
 */
#include "core/store/ObjectArchive.h"

#include "platform/foundation/BinaryPlistScan.h"
#include "platform/foundation/PlistNesting.h"
#include "platform/foundation/Utf16.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace vq {

namespace {

    // Freeing a node frees its children too, so an early return from a half-built array or
    // dictionary also releases the items already attached to it.
    struct PlistFree {
        void operator()(plist_t node) const { plist_free(node); }
    };
    using PlistPtr = std::unique_ptr<void, PlistFree>;

    // The root counts as depth 0: a node at depth 256 is still converted, one at 257 fails the
    // whole value. This bounds the recursion of both walks.
    constexpr std::size_t kMaxDepth = 256;

    plist_t toPlist(const Json& value, std::size_t depth);

    // A null pointer means failure here and is passed up by each level. A JSON null is no failure:
    // it gets a node of its own.
    plist_t toPlistChecked(const Json& value, std::size_t depth)
    {
        return depth > kMaxDepth ? nullptr : toPlist(value, depth);
    }

    plist_t toPlist(const Json& value, std::size_t depth)
    {
        switch (value.type()) {
        case Json::value_t::null:
            // Property lists have no null, so a UID node stands in for it. fromPlist turns a UID
            // node of any number back into null.
            return plist_new_uid(0);
        case Json::value_t::boolean:
            return plist_new_bool(value.get<bool>() ? 1 : 0);
        case Json::value_t::number_integer:
            // A negative number travels as its 64-bit pattern: -1 is written as
            // 18446744073709551615, which fromPlist finds above the signed maximum and casts back
            // to -1.
            return plist_new_uint(static_cast<std::uint64_t>(value.get<std::int64_t>()));
        case Json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            // Integers above the signed range would read back negative; keep their magnitude.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return plist_new_real(static_cast<double>(number));
            return plist_new_uint(number);
        }
        case Json::value_t::number_float:
            return plist_new_real(value.get<double>());
        case Json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            // The property-list string is NUL-terminated; a text with NUL inside cannot travel.
            if (text.find('\0') != std::string::npos)
                return nullptr;
            return plist_new_string(text.c_str());
        }
        case Json::value_t::array: {
            PlistPtr array(plist_new_array());
            for (const auto& element : value) {
                plist_t item = toPlistChecked(element, depth + 1);
                if (!item)
                    return nullptr;
                // Appending hands the item over to the array, so it must not be freed separately;
                // the dictionary below takes its items the same way.
                plist_array_append_item(array.get(), item);
            }
            // The caller becomes the owner, either the enclosing container or the root pointer in
            // archive.
            return array.release();
        }
        case Json::value_t::object: {
            PlistPtr dict(plist_new_dict());
            for (const auto& [key, element] : value.items()) {
                if (key.find('\0') != std::string::npos)
                    return nullptr;
                plist_t item = toPlistChecked(element, depth + 1);
                if (!item)
                    return nullptr;
                plist_dict_set_item(dict.get(), key.c_str(), item);
            }
            return dict.release();
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            return nullptr;
        }
        return nullptr;
    }

    // Only borrows the node; the caller keeps ownership. Node types that toPlist does not write,
    // such as dates and data, end in the default case and fail the whole value.
    std::optional<Json> fromPlist(plist_t node, std::size_t depth)
    {
        if (!node || depth > kMaxDepth)
            return std::nullopt;
        switch (plist_get_node_type(node)) {
        case PLIST_UID:
            return Json(nullptr);
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Json(flag != 0);
        }
        case PLIST_UINT: {
            std::uint64_t number = 0;
            plist_get_uint_val(node, &number);
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Json(static_cast<std::int64_t>(number));
            // A non-negative number comes back unsigned even if it was written from a signed one:
            // 5 stays 5, but its JSON type may differ.
            return Json(number);
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            return Json(number);
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            std::string value(text ? text : "", text ? length : 0);
            // Ours are UTF-8 throughout: other bytes would not survive being written back.
            if (!platform::utf16::isValidUtf8(value))
                return std::nullopt;
            return Json(std::move(value));
        }
        case PLIST_ARRAY: {
            Json array = Json::array();
            const std::uint32_t size = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < size; ++i) {
                auto element = fromPlist(plist_array_get_item(node, i), depth + 1);
                if (!element)
                    return std::nullopt;
                array.push_back(std::move(*element));
            }
            return array;
        }
        case PLIST_DICT: {
            Json object = Json::object();
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                // A null key marks the end of the dictionary. The library allocates each key and
                // the iterator for the caller, so every way out of this loop has to free both.
                if (!key)
                    break;
                std::string name(key);
                std::free(key);
                if (!platform::utf16::isValidUtf8(name)) {
                    std::free(iter);
                    return std::nullopt;
                }
                auto element = fromPlist(item, depth + 1);
                if (!element) {
                    std::free(iter);
                    return std::nullopt;
                }
                object[std::move(name)] = std::move(*element);
            }
            std::free(iter);
            return object;
        }
        default:
            return std::nullopt;
        }
    }

}

std::optional<Blob> ObjectArchive::archive(const Json& object)
{
    PlistPtr root(toPlistChecked(object, 0));
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        return std::nullopt;
    // The bytes are copied into the blob because the library's buffer must go back through its own
    // free function.
    Blob blob(reinterpret_cast<const std::uint8_t*>(bytes), reinterpret_cast<const std::uint8_t*>(bytes) + length);
    plist_to_bin_free(bytes);
    return blob;
}

std::optional<Json> ObjectArchive::unarchive(const Blob& bytes)
{
    static constexpr char kMagic[] = "bplist00";
    // Compares the eight characters without the literal's closing NUL. The size test comes first,
    // so memcmp does not read past a shorter blob.
    if (bytes.size() < sizeof(kMagic) - 1 || std::memcmp(bytes.data(), kMagic, sizeof(kMagic) - 1) != 0)
        return std::nullopt;
    // The library takes a 32-bit length; the cast below would cut a larger size short.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A text with a zero character stops the library on an assertion as it reads a key; ours
    // never hold one.
    if (!platform::plistNestingWithin(view, kMaxDepth) || platform::plist::hasTextWithZeroCharacter(view))
        return std::nullopt;
    // The root stays null when parsing fails, and fromPlist answers a null node with nothing, so
    // the parser's result code is not needed.
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    return fromPlist(root, 0);
}

}
