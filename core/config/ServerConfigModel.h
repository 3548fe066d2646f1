/*
 * Holds the addresses as optional texts that the JSON mapper reads and writes under the member
 * names, so renaming a member changes its key in the file.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Server and page addresses (group `env_configs`).
struct ServerConfigModel {
    // The one address EnvironmentConfigModel checks when merging: a usable value is not replaced
    // by an unusable one. The others are taken as they come.
    std::optional<std::string> api_endpoint;
    std::optional<std::string> zimg_upload_endpoint;
    std::optional<std::string> zimg_download_endpoint;
    std::optional<std::string> parent_cms_endpoint;
    std::optional<std::string> teacher_cms_endpoint;
    std::optional<std::string> parent_czda_endpoint;
    std::optional<std::string> teacher_czda_endpoint;
    std::optional<std::string> school_statics_endpoint;
    std::optional<std::string> package_payment_endpoint;
    std::optional<std::string> whiteList_endpoint;
    std::optional<std::string> brand_equipment_url;
    std::optional<std::string> parent_activity_endpoint;

    VQ_JSON_FIELDS(ServerConfigModel, api_endpoint, zimg_upload_endpoint, zimg_download_endpoint, parent_cms_endpoint,
        teacher_cms_endpoint, parent_czda_endpoint, teacher_czda_endpoint, school_statics_endpoint,
        package_payment_endpoint, whiteList_endpoint, brand_equipment_url, parent_activity_endpoint)
};

}
