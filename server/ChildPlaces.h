#pragma once

#include "server/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace vq::server {

// Where the children of the accounts fixture belong: the server's record of each child, not what
// a request says of them.
namespace ChildPlaces {

struct Place {
    std::string classId;
    std::string schoolId;
    std::string className;
};

// Every child record of the accounts.
void forEachChild(const std::optional<Json>& accounts, const std::function<void(const Json& student)>& visit);

// The class and school of the child `childId`; all empty when the accounts hold no such child.
Place placeOf(const std::optional<Json>& accounts, const std::string& childId);

}

}
