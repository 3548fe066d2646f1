#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class AlertViewDelegate;
class View;
}

namespace vq {

// Single frame values of a view, in its superview's coordinates. A setter changes only the named
// value (right and bottom move the view and keep its size).
double x(const platform::ui::View&);
void setX(platform::ui::View&, double);
double y(const platform::ui::View&);
void setY(platform::ui::View&, double);
double width(const platform::ui::View&);
void setWidth(platform::ui::View&, double);
double height(const platform::ui::View&);
void setHeight(platform::ui::View&, double);
platform::Size size(const platform::ui::View&);
void setSize(platform::ui::View&, platform::Size);
platform::Point origin(const platform::ui::View&);
void setOrigin(platform::ui::View&, platform::Point);
platform::Point orgin(const platform::ui::View&);
void setOrgin(platform::ui::View&, platform::Point);
double centerX(const platform::ui::View&);
void setCenterX(platform::ui::View&, double);
double centerY(const platform::ui::View&);
void setCenterY(platform::ui::View&, double);
double right(const platform::ui::View&);
void setRight(platform::ui::View&, double);
double bottom(const platform::ui::View&);
void setBottom(platform::ui::View&, double);

// A text name kept with the view for as long as the view lives.
void setNametag(platform::ui::View&, std::optional<std::string> name);
std::optional<std::string> getNametag(const platform::ui::View&);
// The view itself when named so, else the first match depth-first in subview order.
std::shared_ptr<platform::ui::View> viewWithNameTag(platform::ui::View&, const std::optional<std::string>& name);
std::shared_ptr<platform::ui::View> viewNamed(platform::ui::View&, const std::optional<std::string>& name);

// The subview with the greatest origin x (y); the earlier one wins a tie; nothing without subviews.
std::shared_ptr<platform::ui::View> lastSubviewOnX(const platform::ui::View&);
std::shared_ptr<platform::ui::View> lastSubviewOnY(const platform::ui::View&);
void removeAllSubviews(platform::ui::View&);

// An alert with one button "确定", shown later on the main queue (callable from any thread).
void showAlertView(const std::string& title, const std::string& message);
// The same answering `delegate`, with the alert's tag 10086.
void showAlertView(const std::string& title, const std::string& message, std::weak_ptr<platform::ui::AlertViewDelegate> delegate);

}
