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
// Where a key is not the member's name, write the list by hand with platform::json::field:
//
//     static constexpr auto fields()
//     {
//         return std::make_tuple(platform::json::field("id", &FamilyActiveCourse::course_id),
//                                platform::json::field("title", &FamilyActiveCourse::title));
//     }
//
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
#define VQ_JSON_FIELD_STEP(Type, member, ...)                                                      \
    ::platform::json::field(#member, &Type::member)                                                \
    __VA_OPT__(, VQ_JSON_FIELD_AGAIN VQ_JSON_PARENS(Type, __VA_ARGS__))
#define VQ_JSON_FIELD_AGAIN() VQ_JSON_FIELD_STEP

#define VQ_JSON_FIELDS(Type, ...)                                                                  \
    static constexpr auto fields() { return std::make_tuple(VQ_JSON_FIELD_LIST(Type, __VA_ARGS__)); }

#define VQ_JSON_FIELDS_DERIVED(Type, Base, ...)                                                    \
    static constexpr auto fields()                                                                 \
    {                                                                                              \
        return std::tuple_cat(Base::fields(), std::make_tuple(VQ_JSON_FIELD_LIST(Type, __VA_ARGS__))); \
    }
