/*
 * Describes a tree of optional parts that the JSON mapper fills and writes back through each
 * type's field list. Modules hold features, and a feature holds its flags as texts plus an
 * optional strategy. An absent part stays distinguishable from one that was sent, which matters
 * because a missing flag or feature does not restrict anything.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The rights tree the server sends under "data" of "/vq/dynamic_config_info": modules, then
// features, each with its visibility, availability and strategy. Numbers arrive as texts.

struct StrategyControl {
    // StrategyRule::apply reads the leading integer: 0 shows a notice, 2 a notice that can
    // redirect, and other numbers show nothing.
    std::optional<std::string> plan;
    std::optional<std::string> prompt;
    // Used by plan 2 alone, and opened only if it is an http or https address.
    std::optional<std::string> redirect_to;

    VQ_JSON_FIELDS(StrategyControl, plan, prompt, redirect_to)
};

struct FeatureControl {
    std::optional<std::string> label;
    std::optional<std::string> viewable;
    // The member name is also the JSON key, so correcting the spelling here would stop the value
    // from being read.
    std::optional<std::string> avaliable;
    std::optional<StrategyControl> strategy;

    // Shown unless `viewable` is present, non-empty and begins with no non-zero integer.
    bool isDisplay() const;
    // Follows the same rule as isDisplay, applied to `avaliable`; the two flags are independent.
    bool isEnable() const;

    // This list drives both reading and writing, so a new member must be added here as well or it
    // is lost on both paths.
    VQ_JSON_FIELDS(FeatureControl, label, viewable, avaliable, strategy)
};

struct SignUpControl {
    std::optional<FeatureControl> fulfill_account_detail;

    VQ_JSON_FIELDS(SignUpControl, fulfill_account_detail)
};

struct ClassmonmentsControl {
    std::optional<FeatureControl> highlight_save_picture;
    std::optional<FeatureControl> notice_send_sms;
    std::optional<FeatureControl> send_video_msg;
    std::optional<FeatureControl> publish;
    std::optional<FeatureControl> zambia;
    std::optional<FeatureControl> notice_receipt;

    VQ_JSON_FIELDS(ClassmonmentsControl, highlight_save_picture, notice_send_sms, send_video_msg, publish, zambia,
        notice_receipt)
};

struct ContactsControl {
    // There is nothing to map, so the field list is written by hand as an empty tuple; the type
    // still works as a member of ModuleControl.
    static constexpr auto fields() { return std::tuple<>(); }
};

struct MineControl {
    std::optional<FeatureControl> home_activity_reply;
    std::optional<FeatureControl> smart_lab_wearable_device;
    std::optional<FeatureControl> video_monitor;
    std::optional<FeatureControl> behavior_records_view;
    std::optional<FeatureControl> principal_mailbox;
    std::optional<FeatureControl> collection;
    std::optional<FeatureControl> temperature;
    std::optional<FeatureControl> attendance;
    std::optional<FeatureControl> member_business;
    std::optional<FeatureControl> safe_car;

    VQ_JSON_FIELDS(MineControl, home_activity_reply, smart_lab_wearable_device, video_monitor, behavior_records_view,
        principal_mailbox, collection, temperature, attendance, member_business, safe_car)
};

struct ModuleControl {
    std::optional<SignUpControl> sign_up;
    std::optional<ClassmonmentsControl> class_monments;
    std::optional<ContactsControl> contacts;
    std::optional<MineControl> mine;

    VQ_JSON_FIELDS(ModuleControl, sign_up, class_monments, contacts, mine)
};

}
