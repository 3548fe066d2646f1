#pragma once

#include "attendance/devices/MySmartBindingResultModel.h"
#include "core/store/MyEquipmentResult.h"
#include "kit/BaseWebViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// The web page of one device, opened from the device list (with the entry's device) or right
// after a binding (with its result). Watches and bands can be unbound from here; leaving goes
// back to the devices home (a video monitor's page goes back to the mine page).
class EquipmentBindingSuccessViewController : public BaseWebViewController {
public:
    static std::shared_ptr<EquipmentBindingSuccessViewController> make();
    std::string className() const override { return "EquipmentBindingSuccessViewController"; }

    const std::optional<Device>& device() const { return m_device; }
    void setDevice(Device device) { m_device = std::move(device); }
    const std::optional<MySmartBindingResultModel>& bindingResultmodel() const { return m_bindingResultmodel; }
    void setBindingResultmodel(std::optional<MySmartBindingResultModel> result) { m_bindingResultmodel = std::move(result); }
    // The device's type: the device's own, else the one the binding sent; 0 without either.
    long deviceType() const;

    // The unbinding question; "确定" unbinds.
    void showAlert();
    void removeBinding();
    // "返回": back inside the page first, then out; "关闭": out at once.
    void gobackWebView();
    void goback();
    void backToDeviceList();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;

protected:
    // Without a base address there is no page to ask for: the error view shows instead.
    void loadUrlString() override;

private:
    std::optional<Device> m_device;
    std::optional<MySmartBindingResultModel> m_bindingResultmodel;
};

}
