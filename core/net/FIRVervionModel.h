/*
 * Holds the beta service's latest-build reply together with the outcome of comparing it with the
 * running build. The field list decides what is mapped; lastestVersion and errInfo are left out of
 * it and are filled by FIRBusiness.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

struct FIRChangeLogModel {
    std::optional<std::string> content;
    std::optional<std::string> force_update;

    // Only the exact text "true" counts; an absent value, "True" or "1" gives false.
    bool isForceUpdate() const { return force_update == "true"; }

    VQ_JSON_FIELDS(FIRChangeLogModel, content, force_update)
};

struct FIRSizeModel {
    double fsize = 0;

    VQ_JSON_FIELDS(FIRSizeModel, fsize)
};

// The beta service's latest build, and the outcome of the check against the running build.
struct FIRVervionModel {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> update_url;
    std::optional<std::string> updated_at;
    std::optional<std::string> install_url;
    std::optional<std::string> direct_install_url;
    std::optional<std::string> versionShort;
    std::optional<std::string> build;
    // The download token is cut from this address, not from the similarly named install_url.
    std::optional<std::string> installUrl;
    std::optional<FIRChangeLogModel> changelog;
    std::optional<FIRSizeModel> binary;
    // Set by the check, not read from the reply.
    bool lastestVersion = false;
    // Filled only when the check fails, on a model that is otherwise empty.
    std::optional<std::string> errInfo;

    bool isLastestVersion() const { return lastestVersion; }

    VQ_JSON_FIELDS(FIRVervionModel, name, version, update_url, updated_at, install_url, direct_install_url,
        versionShort, build, installUrl, changelog, binary)
};

}
