#pragma once

#include "platform/graphics/Geometry.h"

#include <mutex>

namespace platform {

enum class UserInterfaceIdiom { Phone, Pad };

// The main screen: its size in points, its scale and the device's interface idiom. The default is
// a 375 x 667 phone at scale 2; tests set other screen classes.
class Screen {
public:
    static Screen& main();

    Size size() const;
    Rect bounds() const { return Rect(Point{0, 0}, size()); }
    double scale() const;
    UserInterfaceIdiom idiom() const;

    void setSize(Size size);
    void setScale(double scale);
    void setIdiom(UserInterfaceIdiom idiom);
    // Back to the default phone screen.
    void reset();

    static constexpr Size kDefaultSize{375, 667};
    static constexpr double kDefaultScale = 2;

private:
    mutable std::mutex m_mutex;
    Size m_size = kDefaultSize;
    double m_scale = kDefaultScale;
    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::Phone;
};

}
