#pragma once

// Names and texts of the contacts tab.

namespace vq {

inline constexpr const char* kCellGarden = "GardenTableViewCell";
inline constexpr const char* kCellAddress = "AddressTableViewCell";

inline constexpr const char* kContactsPageName = "通讯录页";
inline constexpr const char* kClassContactsHeader = "   班级通讯录";
inline constexpr const char* kTelURLPrefix = "tel://";
inline constexpr const char* kTextCannotDial = "该号码无法拨打";
// The kindergarten service's hotline, dialled by the first row.
inline constexpr const char* kCustomerServicePhone = "4008206688";
inline constexpr const char* kCustomerServiceTitle = "园所客服热线";
inline constexpr const char* kCustomerServiceDetail = "400-820-6688  工作日 8:00-18:00";

inline constexpr const char* kImageCustomerService = "tongxunlu_icon_kefu";
inline constexpr const char* kImagePhoneButton = "tongxunlu_btn_phone";

}
