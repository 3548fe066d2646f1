#pragma once

#include <tuple>

// A model is a plain struct whose members are JSON keys, with one static field list that drives
// both directions of the mapper (platform/json/JsonMapper.h):
//
//     struct ChildInfoModel {
//         std::optional<std::string> user_id;
//         std::optional<std::string> class_name;
//         VQ_JSON_FIELDS(ChildInfoModel, user_id, class_name)
//     };
//
// A subclass lists only its own members; the base's come first:
//
//     struct LoginInterface : RequestBaseInterface {
//         std::optional<std::string> phone;
//         VQ_JSON_FIELDS_DERIVED(LoginInterface, RequestBaseInterface, phone)
//     };
//
// Where a key is not the member's name, give the pair (member, "key"):
//
//     VQ_JSON_FIELDS(FamilyActiveCourse, (course_id, "id"), title, url)
//
// or write the list by hand with platform::json::field("id", &FamilyActiveCourse::course_id).
// Members left out of the list are neither read nor written.

namespace platform::json {

template <class Owner, class Member>
struct Field {
    const char* key;
    Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> field(const char* key, Member Owner::*member)
{
    return {key, member};
}

}

#define VQ_JSON_PARENS ()
#define VQ_JSON_EXPAND(...) VQ_JSON_EXPAND4(VQ_JSON_EXPAND4(VQ_JSON_EXPAND4(VQ_JSON_EXPAND4(__VA_ARGS__))))
#define VQ_JSON_EXPAND4(...) VQ_JSON_EXPAND3(VQ_JSON_EXPAND3(VQ_JSON_EXPAND3(VQ_JSON_EXPAND3(__VA_ARGS__))))
#define VQ_JSON_EXPAND3(...) VQ_JSON_EXPAND2(VQ_JSON_EXPAND2(VQ_JSON_EXPAND2(VQ_JSON_EXPAND2(__VA_ARGS__))))
#define VQ_JSON_EXPAND2(...) VQ_JSON_EXPAND1(VQ_JSON_EXPAND1(VQ_JSON_EXPAND1(VQ_JSON_EXPAND1(__VA_ARGS__))))
#define VQ_JSON_EXPAND1(...) __VA_ARGS__

#define VQ_JSON_FIELD_LIST(Type, ...) __VA_OPT__(VQ_JSON_EXPAND(VQ_JSON_FIELD_STEP(Type, __VA_ARGS__)))
#define VQ_JSON_FIELD_STEP(Type, item, ...)                                                        \
    VQ_JSON_ENTRY(Type, item) __VA_OPT__(, VQ_JSON_FIELD_AGAIN VQ_JSON_PARENS(Type, __VA_ARGS__))
#define VQ_JSON_FIELD_AGAIN() VQ_JSON_FIELD_STEP

// An item is a member name, or a parenthesised (member, "key") pair.
#define VQ_JSON_ENTRY(Type, item) VQ_JSON_CAT(VQ_JSON_ENTRY_, VQ_JSON_IS_PAIR(item))(Type, item)
#define VQ_JSON_ENTRY_0(Type, member) ::platform::json::field(#member, &Type::member)
#define VQ_JSON_ENTRY_1(Type, pair) VQ_JSON_RENAMED(Type, VQ_JSON_UNPACK pair)
#define VQ_JSON_RENAMED(Type, ...) VQ_JSON_RENAMED_(Type, __VA_ARGS__)
#define VQ_JSON_RENAMED_(Type, member, key) ::platform::json::field(key, &Type::member)
#define VQ_JSON_UNPACK(...) __VA_ARGS__
#define VQ_JSON_IS_PAIR(item) VQ_JSON_IS_PAIR_CHECK(VQ_JSON_IS_PAIR_PROBE item)
#define VQ_JSON_IS_PAIR_PROBE(...) ~, 1,
#define VQ_JSON_IS_PAIR_CHECK(...) VQ_JSON_IS_PAIR_N(__VA_ARGS__, 0, )
#define VQ_JSON_IS_PAIR_N(probe, result, ...) result
#define VQ_JSON_CAT(a, b) VQ_JSON_CAT_(a, b)
#define VQ_JSON_CAT_(a, b) a##b

#define VQ_JSON_FIELDS(Type, ...)                                                                  \
    static constexpr auto fields() { return std::make_tuple(VQ_JSON_FIELD_LIST(Type, __VA_ARGS__)); }

#define VQ_JSON_FIELDS_DERIVED(Type, Base, ...)                                                    \
    static constexpr auto fields()                                                                 \
    {                                                                                              \
        return std::tuple_cat(Base::fields(), std::make_tuple(VQ_JSON_FIELD_LIST(Type, __VA_ARGS__))); \
    }
