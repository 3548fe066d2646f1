/*
 * Walks the nested accounts JSON, from accounts to parent to students, and hands each student
 * entry to a callback; placeOf() uses that walk to look one child up.
 */
#include "server/ChildPlaces.h"

#include "server/MomentText.h"

namespace vq::server::ChildPlaces {

void forEachChild(const std::optional<Json>& accounts, const std::function<void(const Json& student)>& visit)
{
    if (!accounts || !accounts->is_object() || !accounts->contains("accounts") || !accounts->at("accounts").is_array())
        return;
    for (const auto& account : accounts->at("accounts")) {
        if (!account.is_object() || !account.contains("parent") || !account.at("parent").is_object())
            continue;
        const auto& parent = account.at("parent");
        if (!parent.contains("students") || !parent.at("students").is_array())
            continue;
        for (const auto& student : parent.at("students"))
            visit(student);
    }
}

Place placeOf(const std::optional<Json>& accounts, const std::string& childId)
{
    Place place;
    bool found = false;
    forEachChild(accounts, [&](const Json& student) {
        // The walk cannot be stopped early, so `found` makes the first match win. An empty id is
        // refused, or it could match a student whose own id is empty.
        if (found || childId.empty() || momentText(student, "user_id") != childId)
            return;
        found = true;
        place = {momentText(student, "class_id"), momentText(student, "school_id"), momentText(student, "class_name")};
    });
    return place;
}

}
