#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// A date range of the teacher side's reads.
struct HomeContactOptionModel {
    std::optional<std::string> start_date;
    std::optional<std::string> end_date;

    VQ_JSON_FIELDS(HomeContactOptionModel, start_date, end_date)
};

// The contact book's reads: the common parameters, `student_id` naming the child. The parent's
// screens set neither the range nor the record.
struct HomeContactInterface : RequestBaseInterface {
    std::optional<HomeContactOptionModel> option;
    std::optional<std::string> record_id;

    VQ_JSON_FIELDS_DERIVED(HomeContactInterface, RequestBaseInterface, option, record_id)
};

// The class teachers' read: the common parameters only.
struct LeaderAddressInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(LeaderAddressInterface, RequestBaseInterface)
};

}
